#include "TProjectSnapshot.h"

#include "ProjectFile.h"

#include "platform/TIniFile.h"

TProjectSnapshot::TProjectSnapshot(const TXasObjList &list)
{
    TIniFile ini = TIniFile::Empty({});
    ProjectFile::WriteSections(list, ini);
    m_text = ini.Text();
}
