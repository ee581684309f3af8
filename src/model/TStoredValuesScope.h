#pragma once

#include "TXasObject.h"

// While it lives, the spectrum answers Value from its stored values (UseCache), for a pass that
// follows the one that computed them; afterwards UseCache is as before.
class TStoredValuesScope
{
public:
    explicit TStoredValuesScope(TXasObject &xas, bool use = true)
        : m_xas(xas), m_previous(xas.UseCache)
    {
        xas.UseCache = m_previous || use;
    }
    ~TStoredValuesScope() { m_xas.UseCache = m_previous; }
    TStoredValuesScope(const TStoredValuesScope &) = delete;
    TStoredValuesScope &operator=(const TStoredValuesScope &) = delete;

private:
    TXasObject &m_xas;
    bool m_previous;
};
