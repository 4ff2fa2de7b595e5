/*
 * Checks the default state of new catalog and article objects, how an article joins its two
 * short-text parts, and that the error type carries its message. The message is readable both
 * through std::exception::what() and through the type's own accessor. Each slot builds its own
 * objects, so the tests share no state. Qt runs kurztext once for each row that kurztext_data
 * adds, with that row's columns fetched by name.
 */
#include "catalog/DatanormModel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TstModel : public QObject
{
    Q_OBJECT
private slots:
    void newCatalog();
    void newArticle();
    void kurztext_data();
    void kurztext();
    void errorCarriesMessage();
};

void TstModel::newCatalog()
{
    // A default catalog starts empty: no articles, sources or log, unknown format, EUR as currency
    // and blank supplier, date and info.
    TDnCatalog c;
    QVERIFY(c.Articles.empty());
    QVERIFY(c.Sources.isEmpty());
    QVERIFY(c.Log.isEmpty());
    QCOMPARE(c.Format, dfUnknown);
    QCOMPARE(c.Waehrung, u"EUR"_s);
    QVERIFY(c.Lieferant.isEmpty() && c.Datum.isEmpty() && c.Info.isEmpty());
    // The seven counters are summed so that a single comparison covers them all.
    QCOMPARE(c.CntPreise + c.CntPreiseOhneArtikel + c.CntRepaired + c.CntDeleted + c.CntTextLines +
                 c.CntRenamed + c.CntHtml,
             0);
}

void TstModel::newArticle()
{
    // The constructor takes only the article number; the pack unit starts at 1 and every flag
    // starts false.
    TDnArticle a(u"4711"_s);
    QCOMPARE(a.ArtNr, u"4711"_s);
    QCOMPARE(a.PE, 1);
    QCOMPARE(a.LastPK, 0);
    QVERIFY(!a.HasListe && !a.HasNetto && !a.HasUVP && !a.KtJoin && !a.Deleted && !a.LangDone);
    QVERIFY(a.ArtRabatt.isEmpty());
    QVERIFY(!a.DLines);
    QVERIFY(a.Kurztext1.isEmpty() && a.ME.isEmpty() && a.LangCache.isEmpty());
}

void TstModel::kurztext_data()
{
    QTest::addColumn<QString>("k1");
    QTest::addColumn<QString>("k2");
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("expected");
    // The rows fix the rule: one blank between the parts unless they are joined, and none when a
    // part is empty. A trailing blank in the first part is kept, so "Rohr " gives two blanks.
    QTest::newRow("blank between") << u"Rohr"_s << u"Muffe"_s << false << u"Rohr Muffe"_s;
    QTest::newRow("joined") << u"Rohr"_s << u"Muffe"_s << true << u"RohrMuffe"_s;
    QTest::newRow("no k1") << QString() << u"Muffe"_s << false << u"Muffe"_s;
    QTest::newRow("no k2") << u"Rohr"_s << QString() << false << u"Rohr"_s;
    QTest::newRow("k1 ends in blank") << u"Rohr "_s << u"Muffe"_s << false << u"Rohr  Muffe"_s;
    QTest::newRow("both empty") << QString() << QString() << true << QString();
}

void TstModel::kurztext()
{
    QFETCH(QString, k1);
    QFETCH(QString, k2);
    QFETCH(bool, join);
    QFETCH(QString, expected);
    TDnArticle a(u"1"_s);
    a.Kurztext1 = k1;
    a.Kurztext2 = k2;
    a.KtJoin = join;
    QCOMPARE(a.Kurztext(), expected);
}

void TstModel::errorCarriesMessage()
{
    try {
        throw EDnError(u"Keine Spalten ausgewählt."_s);
    } catch (const std::exception &e) {
        QCOMPARE(QString::fromUtf8(e.what()), u"Keine Spalten ausgewählt."_s);
        // The downcast is valid because the object thrown is an EDnError; the ä checks that the
        // UTF-8 text and the QString message agree.
        QCOMPARE(static_cast<const EDnError &>(e).Message(), u"Keine Spalten ausgewählt."_s);
    }
}

// The slots run without a QApplication.
QTEST_APPLESS_MAIN(TstModel)
#include "tst_model.moc"
