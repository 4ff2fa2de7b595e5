// What the CSV and XLSX writers share: UTF-8, saving a file in one step, rows in chunks.
#include "export/DnWriter.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

void AppendUtf8(QByteArray &out, QStringView text)
{
    AppendUtf8With<1>(
        out, text,
        [](unsigned char *d, char16_t c) {
            *d++ = static_cast<unsigned char>(c);
            return d;
        },
        [](char16_t) { return true; });
}

void SaveFileAtomically(const QString &fileName, const QByteArray &data)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EDnError(
            u"Die Datei „%1“ kann nicht angelegt werden: %2"_s.arg(shown, file.errorString()));
    if (file.write(data) != data.size())
        throw EDnError(
            u"Fehler beim Schreiben der Datei „%1“: %2"_s.arg(shown, file.errorString()));
    if (!file.commit())
        throw EDnError(
            u"Die Datei „%1“ kann nicht gespeichert werden: %2"_s.arg(shown, file.errorString()));
}

qsizetype ExportChunks(size_t count)
{
    return (qsizetype(count) + ExportChunkRows - 1) / ExportChunkRows;
}

bool CellsInParallel(size_t count, const std::vector<TDnCol> &cols)
{
    if (count <= size_t(ExportChunkRows))
        return false;
    // The combined text is not cached, so no warm-up can take its HTML cleanup off the worker
    // threads, and that cleanup's shared patterns are not documented as safe to match from
    // several threads at once: kept on one thread.
    for (TDnCol c : cols)
        if (c == dcGesamttext)
            return false;
    return true;
}

void PrepareLangtexts(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                      const std::vector<TDnCol> &cols)
{
    for (TDnCol c : cols)
        if (c == dcLangtext) {
            for (TDnArticle *a : articles)
                cat.Langtext(*a);
            return;
        }
}
