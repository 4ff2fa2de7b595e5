// Inside the export: raw deflate in parallel pieces and the ZIP container of the XLSX package.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// A raw-deflate stream in pieces that join into one stream, with CRC-32 and length of the input.
struct TDeflated
{
    std::vector<QByteArray> Pieces;
    quint32 Crc = 0;
    qint64 Size = 0;
};
// Deflates one piece of a stream: a non-final piece ends with a sync flush; dict is the input
// just before the piece (up to 32 KiB), or empty. Returns false when zlib fails.
bool DeflatePiece(QByteArrayView data, QByteArrayView dict, bool last, QByteArray &out);
// One stream of count pieces, deflated on the thread pool when parallel is set, else in order on
// this thread. input(i, scratch, data, dict) names the input of piece i and the input just
// before it (or empty); scratch may hold bytes that data views. The pieces' CRCs and lengths are
// joined into those of the whole input.
using TDeflateInput =
    std::function<void(qsizetype, QByteArray &, QByteArrayView &, QByteArrayView &)>;
TDeflated DeflatePieces(qsizetype count, const TDeflateInput &input, bool parallel = true);
// The whole input as one stream, in 1 MiB blocks deflated in parallel.
TDeflated DeflateParallel(const QByteArray &data);

struct TZipItem
{
    QString Name;
    TDeflated Data;
};
// A ZIP archive of deflated entries in the given order.
QByteArray AssembleZip(const std::vector<TZipItem> &items, const QDateTime &stamp);
