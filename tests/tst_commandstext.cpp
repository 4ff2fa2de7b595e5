// Texts and names of the window's commands: export proposal, read log, command line, file line.
#include "app/uDnCommandsText.h"
#include "app/uMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Each slot checks one text-building or command-line helper, with rows from the matching *_data
// method where there is one.
class TstCommandsText : public QObject
{
    Q_OBJECT
private slots:
    void proposeExportName_data();
    void proposeExportName();
    void completeExportName_data();
    void completeExportName();
    void filterInfo();
    void exportDoneText();
    void readLogText_data();
    void readLogText();
    void commandLineFiles();
    void loadFileText_data();
    void loadFileText();
    void aboutText();
};

void TstCommandsText::proposeExportName_data()
{
    QTest::addColumn<QString>("lieferant");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    // 70 characters with the blank at position 50: cutting to 50 leaves 49 A's and that blank,
    // trimming drops the blank, and no B remains.
    const QString seventy = u"A"_s.repeated(49) + u' ' + u"B"_s.repeated(20);
    QTest::newRow("plain xlsx") << u"Muster GmbH"_s << u"31.01.2025"_s << int(efXlsx)
                                << u"Muster GmbH 31-01-2025.xlsx"_s;
    QTest::newRow("plain csv") << u"Muster GmbH"_s << u"31.01.2025"_s << int(efCsv)
                               << u"Muster GmbH 31-01-2025.csv"_s;
    QTest::newRow("empty supplier")
        << QString() << u"01.02.2025"_s << int(efXlsx) << u"Datanorm 01-02-2025.xlsx"_s;
    QTest::newRow("only replaced chars and blanks")
        << u" \\/:*?\"<>| "_s << u"01.02.2025"_s << int(efCsv) << u"Datanorm 01-02-2025.csv"_s;
    QTest::newRow("slash") << u"Muster/Partner"_s << u"01.02.2025"_s << int(efXlsx)
                           << u"Muster Partner 01-02-2025.xlsx"_s;
    // With an empty date the blank before the extension remains, and replaced characters are not
    // merged, giving one blank each.
    QTest::newRow("each of the nine")
        << u"a\\b/c:d*e?f\"g<h>i|j"_s << QString() << int(efCsv) << u"a b c d e f g h i j .csv"_s;
    QTest::newRow("empty date") << QString() << QString() << int(efCsv) << u"Datanorm .csv"_s;
    QTest::newRow("70 chars, blank at 50 trimmed")
        << seventy << u"1.2.25"_s << int(efXlsx) << u"A"_s.repeated(49) + u" 1-2-25.xlsx"_s;
    QTest::newRow("cut at 50 then trimmed, control chars too")
        << u"\t\x01Muster "_s << u"x"_s << int(efXlsx) << u"Muster x.xlsx"_s;
    // Only U+0000..U+0020 is trimmed; a no-break space stays.
    QTest::newRow("no-break space stays")
        << u"\u00a0Muster"_s << u"d"_s << int(efCsv) << u"\u00a0Muster d.csv"_s;
    QTest::newRow("umlauts and ampersand")
        << u"Müller & Söhne"_s << u"3.3.2025"_s << int(efCsv) << u"Müller & Söhne 3-3-2025.csv"_s;
}

void TstCommandsText::proposeExportName()
{
    QFETCH(QString, lieferant);
    QFETCH(QString, datum);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(ProposeExportName(lieferant, datum, TExportFormat(format)), expected);
}

// An extension is added only when the file name part has no dot. An existing one, even a foreign
// one or a bare trailing dot, is kept, and a dot in a folder name does not count.
void TstCommandsText::completeExportName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension xlsx") << u"/tmp/Preise"_s << int(efXlsx) << u"/tmp/Preise.xlsx"_s;
    QTest::newRow("no extension csv") << u"/tmp/Preise"_s << int(efCsv) << u"/tmp/Preise.csv"_s;
    QTest::newRow("other extension kept")
        << u"/tmp/Preise.txt"_s << int(efXlsx) << u"/tmp/Preise.txt"_s;
    QTest::newRow("own extension kept") << u"/tmp/a.csv"_s << int(efCsv) << u"/tmp/a.csv"_s;
    QTest::newRow("dot in folder only")
        << u"/tmp/v1.2/Preise"_s << int(efCsv) << u"/tmp/v1.2/Preise.csv"_s;
    QTest::newRow("dot at the end is an extension")
        << u"/tmp/Preise."_s << int(efXlsx) << u"/tmp/Preise."_s;
}

void TstCommandsText::completeExportName()
{
    QFETCH(QString, chosen);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(CompleteExportName(chosen, TExportFormat(format)), expected);
}

// The expected text is shown count, von, total while filtering is on, and empty when it is off,
// even for equal counts.
void TstCommandsText::filterInfo()
{
    QCOMPARE(ExportFilterInfo(true, 120, 4711), u"120 von 4711"_s);
    QCOMPARE(ExportFilterInfo(false, 4711, 4711), QString());
    QCOMPARE(ExportFilterInfo(true, 0, 1000000), u"0 von 1000000"_s);
}

void TstCommandsText::exportDoneText()
{
    // The path contains %1, so a second placeholder substitution on the finished text would change
    // it and fail the compare.
    QCOMPARE(ExportDoneText(1234, u"/tmp/a %1 b.xlsx"_s),
             u"1234 Artikel wurden exportiert:\n/tmp/a %1 b.xlsx\n\nOrdner anzeigen?"_s);
}

// Expected text: each log line followed by a line feed. When info is non-empty it comes first,
// after Vorlauf: and followed by a blank line. Up to 4000 characters are kept whole; a longer text
// is cut to its first 4000 characters, then a line feed and … are appended.
void TstCommandsText::readLogText_data()
{
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QStringList() << QString() << QString();
    QTest::newRow("lines") << QStringList{u"a"_s, u"b"_s} << QString() << u"a\nb\n"_s;
    QTest::newRow("vorlauf") << QStringList{u"a"_s} << u"Info"_s << u"Vorlauf: Info\n\na\n"_s;
    QTest::newRow("vorlauf only") << QStringList() << u"I"_s << u"Vorlauf: I\n\n"_s;

    // One line of n-1 characters plus its line feed gives a text of exactly n.
    const auto line = [](qsizetype n) { return QStringList{u"x"_s.repeated(n - 1)}; };
    QTest::newRow("3999") << line(3999) << QString() << u"x"_s.repeated(3998) + u'\n';
    QTest::newRow("4000") << line(4000) << QString() << u"x"_s.repeated(3999) + u'\n';
    // 4000 x's plus the line feed make 4001 characters, so the cut keeps the x's, drops the line
    // feed, and appends the line feed and ….
    QTest::newRow("4001") << line(4001) << QString() << u"x"_s.repeated(4000) + u"\n…"_s;

    // "Vorlauf: I\n\n" is 12 characters and counts towards the limit.
    const QString head = u"Vorlauf: I\n\n"_s;
    QTest::newRow("vorlauf 4000") << line(4000 - 12) << u"I"_s
                                  << head + u"x"_s.repeated(3987) + u'\n';
    QTest::newRow("vorlauf 4001") << line(4001 - 12) << u"I"_s
                                  << head + u"x"_s.repeated(3988) + u"\n…"_s;
    // The cut can fall inside the info: Vorlauf: takes 9 characters, leaving room for 3991 of the
    // 5000 v's, and the log line never appears.
    QTest::newRow("cut inside vorlauf") << QStringList{u"tail"_s} << u"v"_s.repeated(5000)
                                        << u"Vorlauf: "_s + u"v"_s.repeated(3991) + u"\n…"_s;
}

void TstCommandsText::readLogText()
{
    QFETCH(QStringList, log);
    QFETCH(QString, info);
    QFETCH(QString, expected);
    const QString text = ReadLogText(log, info);
    QCOMPARE(text.size(), expected.size());
    QCOMPARE(text, expected);
}

// Expected filtering: argument 0 is skipped, and missing paths, folders, --option, empty strings
// and dangling links are dropped. Names with shell characters stay as given, and a link to an
// existing file is returned as the link path. A later repeat of argument 0 is kept, all in
// argument order.
void TstCommandsText::commandLineFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(u"a b.001"_s);
    const QString b = dir.filePath(u"B&'$;.001"_s);
    for (const QString &p : {a, b}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    const QString linkToA = dir.filePath(u"link"_s);
    QVERIFY(QFile::link(a, linkToA));
    const QString dangling = dir.filePath(u"dangling"_s);
    QVERIFY(QFile::link(dir.filePath(u"gone"_s), dangling));

    const QStringList args{a, // argument 0 is the program itself, never opened
                           b,
                           dir.filePath(u"missing"_s),
                           dir.filePath(u"folder"_s),
                           u"--option"_s,
                           QString(),
                           dangling,
                           linkToA,
                           a};
    QCOMPARE(CommandLineFiles(args), (QStringList{b, linkToA, a}));
    QCOMPARE(CommandLineFiles({a}), QStringList());
    QCOMPARE(CommandLineFiles({}), QStringList());

    // A relative argument is opened by its absolute path.
    const QString old = QDir::currentPath();
    // The working directory is restored before comparing, because a failing QCOMPARE returns from
    // the slot and would leave it changed for later tests.
    QDir::setCurrent(dir.path());
    const QStringList relative = CommandLineFiles({u"prog"_s, u"a b.001"_s});
    QDir::setCurrent(old);
    QCOMPARE(relative, QStringList{a});
}

// Expected line: the first file's folder, a middle dot with two blanks on each side, then the file
// names in list order, separated by comma and blank. Later files' folders, like /e, are not shown.
// A root file shows / as folder, and a backslash is part of the name.
void TstCommandsText::loadFileText_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << QStringList{u"/d/x/DATANORM.001"_s} << u"/d/x  ·  DATANORM.001"_s;
    QTest::newRow("several in list order")
        << QStringList{u"/d/x/DATANORM.001"_s, u"/d/x/DATANORM.WRG"_s, u"/e/DATPREIS.001"_s}
        << u"/d/x  ·  DATANORM.001, DATANORM.WRG, DATPREIS.001"_s;
    QTest::newRow("ampersand unescaped here")
        << QStringList{u"/A & B/C&D.001"_s} << u"/A & B  ·  C&D.001"_s;
    QTest::newRow("root") << QStringList{u"/x.001"_s} << u"/  ·  x.001"_s;
    QTest::newRow("backslash is part of the name")
        << QStringList{u"/d/a\\b.001"_s} << u"/d  ·  a\\b.001"_s;
}

void TstCommandsText::loadFileText()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QCOMPARE(LoadFileText(files), expected);
}

// AboutText must have six lines: name and version, a description, a blank line, then the maker
// constants, with the web address shown without its https scheme.
void TstCommandsText::aboutText()
{
    const QStringList lines = AboutText().split(u'\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], u"QUELVO 1.1"_s);
    QCOMPARE(
        lines[1],
        u"DATANORM 4 und 5 einlesen, durchsuchen und als Excel- oder CSV-Datei exportieren."_s);
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3], MakerName);
    QCOMPARE(lines[4], MakerStreet + u" · "_s + MakerTown);
    QCOMPARE(lines[5], u"Telefon "_s + MakerPhone + u" · "_s + MakerMail + u" · "_s +
                           MakerWeb.mid(MakerWeb.indexOf(u"://"_s) + 3));
    QVERIFY(MakerWeb.startsWith(u"https://"_s));
}

QTEST_GUILESS_MAIN(TstCommandsText)
#include "tst_commandstext.moc"
