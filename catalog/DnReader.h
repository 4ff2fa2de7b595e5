// Inside the reader: which files of a delivery are read and in which order, and the line reader
// over a decoded source.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Bytes decoded per step while a source is read; tests lower it to put step borders inside
// line ends and UTF-8 sequences.
extern qsizetype gDnReadChunk;

// One source of a delivery: a file, or an entry of a ZIP archive.
struct TSrc
{
    QString Name; // display name, also the name of its TDnSourceInfo
    QByteArray Data;
    int Order = 0; // SourceOrder of its name
};

// Load order class of a source: 0 article files and everything else, 1 .WRG/.RAB, 2 DATPREIS*.
int SourceOrder(const QString &fileName);
// True for the extensions .WRG, .RAB and a point with three digits.
bool IsDatanormFile(const QString &fileName);
// The file's first bytes look like the start of a DATANORM record.
bool LooksLikeDatanorm(const QString &path);

// Line reader over a decoded source text (CR LF, LF and CR each end a line).
struct TDnLineReader
{
    QStringView Text;
    qsizetype Pos = 0; // next unread character (0-based)
    int LineNo = 0;    // lines read so far, blank ones included
    // False while Text is only the decoded part of a larger source: NextLine then stops (false)
    // at a line whose end is not yet in Text, so the caller can append more and call again.
    bool Final = true;
};
bool NextLine(TDnLineReader &reader, QStringView &line);
bool IsRecordLine(QStringView line);
