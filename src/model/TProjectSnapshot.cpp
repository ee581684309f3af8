/*
 * Writes a list's spectra as project sections into an ini and keeps only its text to compare.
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

TProjectSnapshot::TProjectSnapshot(const TXasObjList &list, int index, const TXasObject &edited)
{
    const ProjectFile::Spectra listed = list.Spectra();
    ProjectFile::Spectra spectra = listed;
    // A negative index becomes huge in the cast, so at() raises for it too.
    spectra.at(static_cast<size_t>(index)) = &edited;
    TIniFile ini = TIniFile::Empty({});
    ProjectFile::WriteSections(spectra, ini, listed);
    m_text = ini.Text();
}
