// Character sets of DATANORM files: detection, decoding to UTF-16, Windows-1252 encoding.
#pragma once

#include <QByteArray>
#include <QString>

enum TDnCodepage { cpDos850, cpWin1252, cpUtf8 };

// "DOS (CP850)", "Windows-1252" or "UTF-8".
QString CodepageName(TDnCodepage cp);
// Guesses the character set of a whole file from its bytes.
TDnCodepage DetectCodepage(const QByteArray &bytes);
// Decodes bytes in the given character set (a UTF-8 byte-order mark is skipped).
QString DecodeBytes(const QByteArray &bytes, TDnCodepage cp);
// Decodes into a preallocated buffer; appends to out. For 8-bit sets one code unit per byte.
void DecodeBytesTo(const char *data, qsizetype size, TDnCodepage cp, QString &out);
// One byte per UTF-16 code unit; "?" for what Windows-1252 cannot hold.
QByteArray EncodeWin1252(const QString &text);
// The same, appending to out.
void EncodeWin1252To(QStringView text, QByteArray &out);
