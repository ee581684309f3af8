#pragma once

#include "TXasObject.h"

#include <memory>
#include <string>
#include <vector>

// The ordered list of spectra, indexed from 0 in the order of loading. It owns its spectra.
class TXasObjList
{
public:
    TXasObjList() = default;
    TXasObjList(const TXasObjList &) = delete;
    TXasObjList &operator=(const TXasObjList &) = delete;

    // The i-th spectrum; raises "Listenindex überschreitet das Maximum (i)" outside 0 … Count()-1.
    // A spectrum is changed only through a list that may be changed.
    const TXasObject &Xas(long long i) const;
    TXasObject &Xas(long long i);
    int Count() const { return static_cast<int>(m_items.size()); }
    // Every spectrum, in list order.
    std::vector<const TXasObject *> Spectra() const;
    std::vector<TXasObject *> Spectra();
    void Append(std::unique_ptr<TXasObject> xas);
    // Moves the spectra of other, in their order, to the end of this list; other is left empty.
    void AppendAll(TXasObjList &other);
    // Refuses, naming both, to remove a member of a merge in the list.
    void RemoveAt(long long i);
    void Clear();
    // Empties names, then appends each spectrum's DisplayName in list order.
    void GetNames(std::vector<std::string> &names) const;

    // Writes the whole list as a project file (an empty list deletes the file).
    void SaveToFile(const std::string &fileName) const;
    // Appends the spectra of a project file after those already in the list.
    void LoadFromFile(const std::string &fileName);

    // "Spektrum <file name>": how an error names the spectrum it arose in.
    static std::string SpectrumName(const TXasObject &xas);

    // List indices of the selected spectra that have points, in list order: the ones a render
    // draws. Raises "Es ist kein Eintrag zum Plotten ausgewählt." when no spectrum is selected,
    // "Keiner der ausgewählten Einträge enthält Messwerte." when none of them has points and
    // "Keine Zähler- und keine Nennerspalte gewählt" naming the first of them whose numerator and
    // denominator hold no column of its file.
    std::vector<int> PlottableIndices() const;

    // What picking the spectra to draw asks of one spectrum; the same rule over such picks, for
    // a caller that does not hold all spectra at once.
    struct TPlotPick
    {
        bool Selected = false;
        bool HasPoints = false;
        bool HasColumn = false;
        std::string Name; // SpectrumName, for the error
    };
    static TPlotPick PickOf(const TXasObject &xas);
    static std::vector<int> PlottableIndices(const std::vector<TPlotPick> &picks);

private:
    std::vector<std::unique_ptr<TXasObject>> m_items;
};
