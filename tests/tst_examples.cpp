// The sample deliveries in examples/ load into the expected catalog.
#include "catalog/DatanormModel.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The examples folder path comes from the build as the QUELVO_EXAMPLES macro.
const QString kExamples = QStringLiteral(QUELVO_EXAMPLES);

// "dn5" loads the loose files that FindRelatedFiles groups with DATANORM.001; any other value
// loads the DATANORM 4 delivery zip. The caller owns the returned catalog.
std::unique_ptr<TDnCatalog> Load(const QString &which)
{
    auto c = std::make_unique<TDnCatalog>();
    if (which == u"dn5"_s)
        c->LoadFiles(FindRelatedFiles(kExamples + u"/dn5/DATANORM.001"_s));
    else
        c->LoadFiles({kExamples + u"/dn4/lieferung.zip"_s});
    return c;
}

// Linear search by article number that returns the first match, or nullptr when none matches.
const TDnArticle *Find(const TDnCatalog &c, const QString &nr)
{
    for (const auto &a : c.Articles)
        if (a->ArtNr == nr)
            return a.get();
    return nullptr;
}

} // namespace

class TstExamples : public QObject
{
    Q_OBJECT
private slots:
    void relatedFilesOfTheSample();
    void catalog_data();
    void catalog();
    void articles_data();
    void articles();
};

// Only the file names are compared, cut after the last '/', so the test does not depend on where
// the examples folder sits.
void TstExamples::relatedFilesOfTheSample()
{
    QStringList names;
    for (const QString &p : FindRelatedFiles(kExamples + u"/dn5/DATANORM.001"_s))
        names << p.mid(p.lastIndexOf(u'/') + 1);
    QCOMPARE(names, (QStringList{u"DATANORM.001"_s, u"DATANORM.RAB"_s, u"DATANORM.WRG"_s,
                                 u"DATPREIS.001"_s}));
}

// The log expects the files in load order — price file, groups, discounts, then articles — which
// differs from the order FindRelatedFiles returns. The dn4 lines are prefixed with the zip name.
void TstExamples::catalog_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("articles");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("log");
    // The dn5 price file holds one price record whose article is absent, reported as the last log
    // line.
    QTest::newRow("dn5")
        << u"dn5"_s << int(dfDN5) << 7 << u"Frühjahrsliste 2024 · Sanitär und Elektro"_s
        << QStringList{u"DATPREIS.001: DATANORM 5, DOS (CP850), 5 Sätze, Stand 01.03.2024"_s,
                       u"DATANORM.WRG: DATANORM 5, DOS (CP850), 11 Sätze, Stand 01.03.2024"_s,
                       u"DATANORM.RAB: DATANORM 5, DOS (CP850), 6 Sätze, Stand 01.03.2024"_s,
                       u"DATANORM.001: DATANORM 5, DOS (CP850), 20 Sätze, Stand 01.03.2024"_s,
                       u"1 Preissätze ohne passenden Artikel"_s};
    QTest::newRow("dn4")
        << u"dn4"_s << int(dfDN4) << 3
        << u"Nordhaus Haustechnik GmbH · Hafenstraße 7 · 28217 Bremen"_s
        << QStringList{
               u"lieferung.zip › DATPREIS.001: DATANORM 4, DOS (CP850), 1 Sätze, Stand 01.03.2024"_s,
               u"lieferung.zip › DATANORM.WRG: DATANORM 4, DOS (CP850), 3 Sätze, Stand 01.03.2024"_s,
               u"lieferung.zip › DATANORM.RAB: DATANORM 4, DOS (CP850), 3 Sätze, Stand 01.03.2024"_s,
               u"lieferung.zip › DATANORM.001: DATANORM 4, DOS (CP850), 8 Sätze, Stand 01.03.2024"_s};
}

// Both samples share supplier, date and currency. They differ in format, article count, info line
// and log.
void TstExamples::catalog()
{
    QFETCH(QString, which);
    QFETCH(int, format);
    QFETCH(int, articles);
    QFETCH(QString, info);
    QFETCH(QStringList, log);
    // Each row loads its catalog afresh, so no state carries over between rows.
    const auto c = Load(which);
    QCOMPARE(int(c->Format), format);
    QCOMPARE(int(c->Articles.size()), articles);
    QCOMPARE(c->Lieferant, u"Nordhaus Haustechnik GmbH"_s);
    QCOMPARE(c->Datum, u"01.03.2024"_s);
    QCOMPARE(c->Info, info);
    QCOMPARE(c->Waehrung, u"EUR"_s);
    QCOMPARE(c->Log, log);
}

// Each row gives one article's expected values. netto 0 means the article has no net price, and
// einkauf is the expected purchase price.
void TstExamples::articles_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("kurztext");
    QTest::addColumn<QString>("einheit");
    QTest::addColumn<int>("pe");
    QTest::addColumn<double>("liste");
    QTest::addColumn<double>("netto"); // 0: none
    QTest::addColumn<double>("einkauf");
    QTest::addColumn<QString>("rabatt"); // group: kind value text
    QTest::addColumn<QString>("groups"); // main group / group
    QTest::addColumn<QString>("bild");
    QTest::addColumn<QString>("langtext");

    QTest::newRow("dn5 copper pipe, new price and own discount")
        << u"dn5"_s << u"1000001"_s << u"Kupferrohr halbhart 15 x 1 mm, Stange 5 m"_s << u"m"_s << 1
        << 13.10 << 0.0 << 12.45 << u"CU: 1 12 Kupferrohre"_s
        << u"Rohre und Fittings / Kupferrohre"_s << u"kupferrohr-15.jpg"_s
        << u"Kupferrohr nach DIN EN 1057, halbhart, blank.\nFür Trinkwasser- und "
           u"Heizungsinstallationen,\n"
           u"geprüft nach DVGW-Arbeitsblatt GW 392."_s;
    // PE 10 with discount group PF (kind 1, 25): 24.50 less 25 % is 18.375, which rounds up to
    // 18.38.
    QTest::newRow("dn5 fitting per 10")
        << u"dn5"_s << u"1000002"_s << u"Pressfitting Muffe Kupfer 15 mm, DVGW"_s << u"Stück"_s
        << 10 << 24.50 << 0.0 << 18.38 << u"PF: 1 25 Pressfittings"_s
        << u"Rohre und Fittings / Pressfittings"_s << u"pressmuffe-15.png"_s << QString();
    // With a net price, the expected purchase price equals the net price 15.40, not the list price
    // less a discount.
    QTest::newRow("dn5 ball valve, net price")
        << u"dn5"_s << u"1000003"_s
        << u"Kugelhahn Messing vernickelt DN 20, 3/4 Zoll IG, Flügelgriff"_s << u"Stück"_s << 1
        << 18.90 << 15.40 << 15.40 << u"AR: 1 18 Armaturen"_s << u"Armaturen / Kugelhähne"_s
        << QString()
        << u"Kugelhahn aus Messing, vernickelt, mit Flügelgriff.\nMaximale Betriebstemperatur 120 °C, Nenndruck PN 25."_s;
    QTest::newRow("dn5 cable, factor")
        << u"dn5"_s << u"2000001"_s << u"Mantelleitung NYM-J 3x1,5 mm² Ring 100 m, grau"_s << u"m"_s
        << 100 << 92.50 << 0.0 << 83.25 << u"KA: 2 0.65 Kabel, Faktor"_s
        << u"Kabel und Leitungen / Mantelleitungen"_s << QString()
        << u"Mantelleitung für die feste Verlegung über, auf, im und unter Putz.\n"
           u"Nicht für die Verlegung im Erdreich geeignet."_s;
    // 4.35 less 30 % is 3.045, which rounds to 3.05.
    QTest::newRow("dn5 socket, D entries")
        << u"dn5"_s << u"2000002"_s << u"Schutzkontaktsteckdose reinweiß, für Unterputz"_s
        << u"Stück"_s << 1 << 4.35 << 0.0 << 3.05 << u"SW: 1 30 Schalterprogramm"_s
        << u"Installationsmaterial / Schalter und Steckdosen"_s << u"steckdose-reinweiss.jpg"_s
        << u"Mit erhöhtem Berührungsschutz.\nSchraubklemmen für Leiter bis 2,5 mm²."_s;
    // 2.15 less 30 % is 1.505: the half cent rounds up.
    QTest::newRow("dn5 junction box, half cent")
        << u"dn5"_s << u"2000004"_s << u"Abzweigdose Aufputz IP 54, grau, 7 Einführungen"_s
        << u"Stück"_s << 1 << 2.15 << 0.0 << 1.51 << u"SW: 1 30 Schalterprogramm"_s
        << u"Installationsmaterial / Abzweigdosen"_s << QString() << QString();
    QTest::newRow("dn4 copper pipe")
        << u"dn4"_s << u"K1522"_s << u"Kupferrohr weich 22 x 1 mm, Ring 25 m"_s << u"m"_s << 1
        << 19.50 << 0.0 << 17.55 << u"CU: 1 12 Kupferrohre"_s
        << u"Rohre und Fittings / Kupferrohre"_s << QString()
        << u"Kupferrohr nach DIN EN 1057, weich, im Ring.\nFür Heizung und Kühlung."_s;
    // Net price 31.20 is again the purchase price. The image name is expected from the DATANORM 4
    // B record.
    QTest::newRow("dn4 elbow, net price, image from B record")
        << u"dn4"_s << u"P1522"_s << u"Pressfitting Winkel 90° Kupfer 22 mm"_s << u"Stück"_s << 10
        << 38.90 << 31.20 << 31.20 << u"PF: 1 25 Pressfittings"_s
        << u"Rohre und Fittings / Pressfittings"_s << u"pw22.jpg"_s << QString();
    QTest::newRow("dn4 circuit breaker")
        << u"dn4"_s << u"E4711"_s << u"Leitungsschutzschalter B16 1-polig, 6 kA"_s << u"Stück"_s
        << 1 << 7.15 << 0.0 << 5.17 << u"SW: 1 30 Schalterprogramm"_s
        << u"Installationsmaterial / Leitungsschutzschalter"_s << QString()
        << u"Leitungsschutzschalter nach DIN EN 60898-1.\nAuslösecharakteristik B, Nennstrom 16 A."_s;
}

void TstExamples::articles()
{
    QFETCH(QString, which);
    QFETCH(QString, nr);
    QFETCH(QString, kurztext);
    QFETCH(QString, einheit);
    QFETCH(int, pe);
    QFETCH(double, liste);
    QFETCH(double, netto);
    QFETCH(double, einkauf);
    QFETCH(QString, rabatt);
    QFETCH(QString, groups);
    QFETCH(QString, bild);
    QFETCH(QString, langtext);
    const auto c = Load(which);
    // QVERIFY right after stops the row if the article number is not in the catalog.
    auto *a = const_cast<TDnArticle *>(Find(*c, nr));
    QVERIFY(a);
    QCOMPARE(a->Kurztext(), kurztext);
    QCOMPARE(c->Einheit(*a), einheit);
    QCOMPARE(a->PE, pe);
    QVERIFY(a->HasListe);
    // QCOMPARE on doubles is fuzzy, so 13.10 from the file matches the literal.
    QCOMPARE(a->Listenpreis, liste);
    QCOMPARE(a->HasNetto, netto != 0);
    if (netto != 0)
        QCOMPARE(a->Nettopreis, netto);
    double ek = 0;
    // Einkaufspreis must report that it found a price. The value is then checked within 1e-9, and
    // a failure prints 17 significant digits so that a rounding slip is visible.
    QVERIFY(c->Einkaufspreis(*a, ek));
    QVERIFY2(qAbs(ek - einkauf) < 1e-9, qPrintable(QString::number(ek, 'g', 17)));
    TDnRabatt r;
    QVERIFY(c->FindRabatt(*a, r));
    // Rebuilds the "group: kind value text" form of the data column. QString::number prints 0.65
    // and 12 without trailing zeros.
    QCOMPARE(a->RabGr + u": "_s + QString::number(r.Kz) + u' ' + QString::number(r.Wert) + u' ' +
                 r.Text,
             rabatt);
    QCOMPARE(c->HWGText(*a) + u" / "_s + c->WGText(*a), groups);
    QCOMPARE(c->BildName(*a), bild);
    QCOMPARE(c->Langtext(*a), langtext);
}

QTEST_APPLESS_MAIN(TstExamples)
#include "tst_examples.moc"
