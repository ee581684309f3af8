/*
 * Writes a list's spectra into an in-memory ini and keeps the resulting text.
 */
#include "TProjectSnapshot.h"

#include "ProjectFile.h"
#include "TXasObjList.h"

#include "platform/TIniFile.h"

TProjectSnapshot::TProjectSnapshot(const TXasObjList &list)
{
    TIniFile ini = TIniFile::Empty({});
    ProjectFile::WriteSections(list.Spectra(), ini);
    m_text = ini.Text();
}
