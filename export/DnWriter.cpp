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

bool ReplaceFile(const QString &fileName, const QByteArray &data, QString &reason)
{
    // Unbuffered: QSaveFile::commit() does not report a write error of its final flush, so a
    // short write must be seen here, or a full disk would leave a cut-off file and success.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    for (qsizetype done = 0; done < data.size();) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        done += qsizetype(n);
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

void SaveFileAtomically(const QString &fileName, const QByteArray &data)
{
    QString reason;
    if (!ReplaceFile(fileName, data, reason))
        throw EDnError(u"Die Datei „%1“ kann nicht gespeichert werden: %2"_s.arg(
            QDir::toNativeSeparators(fileName), reason));
}

qsizetype ExportChunks(size_t count)
{
    return (qsizetype(count) + ExportChunkRows - 1) / ExportChunkRows;
}

bool PrepareParallelCells(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                          const std::vector<TDnCol> &cols)
{
    if (articles.size() <= size_t(ExportChunkRows))
        return false;
    // The combined text is not cached, so no warm-up can take its HTML cleanup off the worker
    // threads, and that cleanup's shared patterns are not documented as safe to match from
    // several threads at once: kept on one thread.
    for (TDnCol c : cols)
        if (c == dcGesamttext)
            return false;
    for (TDnCol c : cols)
        if (c == dcLangtext) {
            for (TDnArticle *a : articles)
                cat.Langtext(*a);
            break;
        }
    return true;
}
