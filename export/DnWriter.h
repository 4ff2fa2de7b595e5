// Inside the export: what the CSV and XLSX writers share.
#pragma once

#include "export/DnExport.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

// The header caption of an export file: the long caption, with " je ME" for the price columns
// when prices are per unit.
QString ExportCaption(TDnCol c, bool perUnit);

// The one UTF-8 encoder of the writers. Appends text as UTF-8, a lone surrogate as U+FFFD; an
// ASCII unit goes through ascii(d, c), which writes it (or what stands for it, at most
// maxAsciiBytes bytes) at d and returns the new end; units from U+0800 up to U+FFFF are written
// only when keep(c) says so.
template <int maxAsciiBytes, typename TAscii, typename TKeep>
void AppendUtf8With(QByteArray &out, QStringView text, TAscii ascii, TKeep keep)
{
    constexpr qsizetype perUnit = maxAsciiBytes > 3 ? maxAsciiBytes : 3; // a pair of two → 4
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    out.resize(start + perUnit * n);
    auto *d = reinterpret_cast<unsigned char *>(out.data()) + start;
    const char16_t *s = text.utf16();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i++];
        if (c < 0x80) {
            d = ascii(d, c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c < 0xDC00 && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
                const char32_t cp =
                    0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i]) - 0xDC00);
                ++i;
                *d++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
                *d++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
                *d++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                *d++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            } else {
                *d++ = 0xEF;
                *d++ = 0xBF;
                *d++ = 0xBD;
            }
        } else if (keep(c)) {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(reinterpret_cast<char *>(d) - out.data());
}

// Appends the text as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf8(QByteArray &out, QStringView text);

// Writes the bytes to a temporary file beside the target and renames it over the target;
// throws EDnError naming the problem.
void SaveFileAtomically(const QString &fileName, const QByteArray &data);
// The same without the message: false and the file layer's reason when the file could not be
// replaced; the old file is then left as it was.
bool ReplaceFile(const QString &fileName, const QByteArray &data, QString &reason);

// Articles per chunk when rows are built on several threads.
constexpr qsizetype ExportChunkRows = 8192;
// Chunks of ExportChunkRows articles for a list of count articles.
qsizetype ExportChunks(size_t count);
// Whether the cells of these columns may be built for the articles on several threads at once.
// When they may, the long texts the columns show are assembled (and cached in the articles)
// first, so that building the cells afterwards only reads the catalog.
bool PrepareParallelCells(TDnCatalog &cat, const std::vector<TDnArticle *> &articles,
                          const std::vector<TDnCol> &cols);
