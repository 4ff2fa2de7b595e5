// Companion files of an opened DATANORM or DATPREIS file.
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates the parent folders first, so paths into a subfolder such as "unter/" work. A failed open
// or a short write ends the run with qFatal instead of leaving a half-built folder behind.
void Write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The folder of the usual case: companions, look-alikes and files that must be left out.
void FillDelivery(const QString &d)
{
    Write(d + u"/DATANORM.001"_s, "V;050;A;20240131;EUR\n");
    Write(d + u"/DATANORM.002"_s, "A;N;1;Rohr\n");
    Write(d + u"/DATANORM.WRG"_s, "S;01;;Rohre\n");
    Write(d + u"/DATANORM.RAB"_s, "R;RG1;1;10\n");
    Write(d + u"/DATPREIS.001"_s, "V 010124Lieferant\n");
    Write(d + u"/DATPREIS.TXT"_s, "V;050\n");
    // The files from here on are the ones the usual rows expect to be left out: the BAK and TXT
    // extensions, another base name, an empty file, a file that starts with a UTF-8 BOM, and a
    // file in a subfolder.
    Write(d + u"/DATANORM.BAK"_s, "V;050\n");
    Write(d + u"/ARTIKEL.001"_s, "V;050\n");
    Write(d + u"/DATANORM.003"_s, QByteArray());
    Write(d + u"/DATANORM.004"_s, "\xEF\xBB\xBFV;050\n");
    Write(d + u"/unter/DATANORM.005"_s, "V;050\n");
}

// Turns absolute paths into names relative to dir and keeps their order. A path outside dir makes
// the result the single entry "outside: <path>", so the QCOMPARE fails and shows the stray path.
QStringList Names(const QStringList &paths, const QString &dir)
{
    QStringList out;
    for (const QString &p : paths) {
        // The slash is part of the check so that a sibling folder whose name merely starts with
        // dir's name does not pass.
        if (!p.startsWith(dir + u'/'))
            return {u"outside: "_s + p};
        out << p.mid(dir.size() + 1);
    }
    return out;
}

} // namespace

class TstRelated : public QObject
{
    Q_OBJECT
private slots:
    void findRelated_data();
    void findRelated();
    void smallLetterCompanions();
    void looksLikeDatanorm_data();
    void looksLikeDatanorm();
};

void TstRelated::findRelated_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("result");
    // In every row the opened file itself is in the result. The result comes back sorted, so
    // DATPREIS.001 follows all DATANORM names.
    const QStringList usual = {u"DATANORM.001"_s, u"DATANORM.002"_s, u"DATANORM.RAB"_s,
                               u"DATANORM.WRG"_s, u"DATPREIS.001"_s};
    QTest::newRow("article file") << u"DATANORM.001"_s << usual;
    QTest::newRow("price file") << u"DATPREIS.001"_s << usual;
    QTest::newRow("other name") << u"ARTIKEL.001"_s << QStringList{u"ARTIKEL.001"_s};
    // The extensionless DATANORM holds only "PK", yet it is listed. It sorts first because it is a
    // prefix of "DATANORM.001".
    QTest::newRow("no extension") << u"DATANORM"_s
                                  << QStringList{u"DATANORM"_s,     u"DATANORM.001"_s,
                                                 u"DATANORM.002"_s, u"DATANORM.RAB"_s,
                                                 u"DATANORM.WRG"_s, u"DATPREIS.001"_s};
    // With letters folded, ".ZIP" sorts after ".WRG" and before "DATPREIS", so the archive lands
    // in fifth place.
    QTest::newRow("archive") << u"DATANORM.zip"_s
                             << QStringList{u"DATANORM.001"_s, u"DATANORM.002"_s,
                                            u"DATANORM.RAB"_s, u"DATANORM.WRG"_s,
                                            u"DATANORM.zip"_s, u"DATPREIS.001"_s};
    // Names compared with letters folded to upper case: "_" comes after them.
    QTest::newRow("underscore after letters")
        << u"DATANORM._01"_s
        << QStringList{u"DATANORM.001"_s, u"DATANORM.002"_s, u"DATANORM.RAB"_s,
                       u"DATANORM.WRG"_s, u"DATANORM._01"_s, u"DATPREIS.001"_s};
}

void TstRelated::findRelated()
{
    QFETCH(QString, opened);
    QFETCH(QStringList, result);
    QTemporaryDir tmp;
    const QString d = tmp.path();
    FillDelivery(d);
    // The names that FillDelivery does not create get "PK" as content. The rows expect them to be
    // listed anyway, because they are the opened file.
    if (!QFileInfo::exists(d + u'/' + opened))
        Write(d + u'/' + opened, "PK");
    QCOMPARE(Names(FindRelatedFiles(d + u'/' + opened), d), result);
}

void TstRelated::smallLetterCompanions()
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    Write(d + u"/DATANORM.001"_s, "V;050\n");
    Write(d + u"/datanorm.002"_s, "A;N;1\n");
    Write(d + u"/Datpreis.001"_s, "P;1\n");
    Write(d + u"/sub/DATPREIS.002"_s, "P;1\n");
    // Companions are matched in any letter case, and the file in "sub" is not. With letters folded
    // the order is DATANORM.001, datanorm.002, Datpreis.001.
    QCOMPARE(Names(FindRelatedFiles(d + u"/DATANORM.001"_s), d),
             (QStringList{u"DATANORM.001"_s, u"datanorm.002"_s, u"Datpreis.001"_s}));
}

void TstRelated::looksLikeDatanorm_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("result");
    // Only "V " and "A;" count as Datanorm here. A small letter, a digit, a BOM in either
    // encoding, a single byte or an empty file all give false.
    QTest::newRow("dn4 header") << QByteArray("V 010124") << true;
    QTest::newRow("A;") << QByteArray("A;") << true;
    QTest::newRow("small letter") << QByteArray("a;N;1") << false;
    QTest::newRow("digit") << QByteArray("1;") << false;
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBFV;050") << false;
    QTest::newRow("utf16 bom") << QByteArray("\xFF\xFEV\0;\0", 6) << false;
    QTest::newRow("one byte") << QByteArray("V") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TstRelated::looksLikeDatanorm()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, result);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(u"DATANORM.001"_s);
    Write(path, data);
    QCOMPARE(LooksLikeDatanorm(path), result);
    // A file that does not exist and a folder both answer false rather than failing.
    QVERIFY(!LooksLikeDatanorm(tmp.filePath(u"FEHLT.001"_s)));
    QVERIFY(!LooksLikeDatanorm(tmp.path()));
}

QTEST_APPLESS_MAIN(TstRelated)
#include "tst_related.moc"
