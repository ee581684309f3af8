#include "TProjectSnapshot.h"

#include "TXasObjList.h"

TProjectSnapshot::TProjectSnapshot(const TXasObjList &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TXasObject &xas = list.Xas(i);
        TSpectrumSettings settings = xas;
        settings.PreSlope = settings.PreIntercept = 0;
        settings.PostC2 = settings.PostC1 = settings.PostC0 = 0;
        m_entries.push_back({xas.FileName, xas.Selected, settings});
    }
}
