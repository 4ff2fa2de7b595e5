/*
 * Exercises TDnCatalog's look-ups on one article at a time: discounts, main group and group texts,
 * unit names, picture names, format names and table counts, plus the purchase price computed from
 * list or net price and discounts. Each test fills the catalog's private maps through
 * TDnCatalogTestAccess, then compares the query results with expected values. Most tests are
 * data-driven, with one _data method giving the rows. The Discounts helper turns a compact
 * "kind:value" spec into TDnRabatt lists, both for the article's own discounts and for the
 * expected results. einkaufspreisMatchesDecimal checks the price rounding against exact integer
 * arithmetic on random deliveries.
 */
#include "CatalogTestAccess.h"
#include "catalog/DatanormModel.h"
#include "catalog/DnQueries.h"
#include "catalog/DnText.h"

#include <QTest>

#include <random>

using namespace Qt::Literals::StringLiterals;

using A = TDnCatalogTestAccess;

namespace {

// "kind:value" items separated by ";", e.g. "1:10;3:5".
QList<TDnRabatt> Discounts(const QString &spec)
{
    // An empty or null spec yields an empty list, because SkipEmptyParts drops empty items;
    // "1:10;3:5" yields {Kz 1, Wert 10} and {Kz 3, Wert 5}.
    QList<TDnRabatt> r;
    for (QStringView item : QStringView(spec).tokenize(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(u':');
        TDnRabatt d;
        // The kind is the text before the colon; ToIntDef falls back to 0 when it does not parse
        // as a number.
        d.Kz = ToIntDef(item.first(colon), 0);
        // ParseDecimal writes the text after the colon straight into d.Wert, so "0.8" gives a
        // factor and "10" a percentage, depending on the kind.
        ParseDecimal(item.sliced(colon + 1), d.Wert);
        r.append(d);
    }
    return r;
}

} // namespace

class TstQueries : public QObject
{
    Q_OBJECT
private slots:
    void rabatte_data();
    void rabatte();
    void findRabattResetsOnMiss();
    void groupTexts_data();
    void groupTexts();
    void einkaufspreis_data();
    void einkaufspreis();
    void einkaufspreisMatchesDecimal();
    void einheit_data();
    void einheit();
    void unitCodeName_data();
    void unitCodeName();
    void bildName();
    void formatAndCounts();
};

void TstQueries::rabatte_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("rabGr");
    QTest::addColumn<QString>("expected"); // kinds and values as "kind:value;…"
    // When the article has its own discounts, they are returned as they are, even though its group
    // G1 exists.
    QTest::newRow("own discounts win") << u"1:10;3:5"_s << u"G1"_s << u"1:10;3:5"_s;
    // With no own discounts, the single entry of the matching group is returned, here kind 2 with
    // value 0.8.
    QTest::newRow("group discount") << QString() << u"G1"_s << u"2:0.8"_s;
    QTest::newRow("unknown group") << QString() << u"G9"_s << QString();
    // Group keys are matched exactly, so "g1" finds nothing although "G1" exists.
    QTest::newRow("group key case-sensitive") << QString() << u"g1"_s << QString();
    QTest::newRow("no group") << QString() << QString() << QString();
}

void TstQueries::rabatte()
{
    QFETCH(QString, own);
    QFETCH(QString, rabGr);
    QFETCH(QString, expected);
    TDnCatalog cat;
    // G1 is the only group in the table; the row for an unknown group and the lower-case row both
    // rely on this.
    A::Rabatt(cat).insert(u"G1"_s, TDnRabatt{2, 0.8, u"Gruppe 1"_s});
    TDnArticle a(u"1"_s);
    a.ArtRabatt = Discounts(own);
    a.RabGr = rabGr;
    const QList<TDnRabatt> got = cat.Rabatte(a);
    const QList<TDnRabatt> want = Discounts(expected);
    // The sizes are compared first, so the loop below never indexes past either list.
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].Kz, want[i].Kz);
        QCOMPARE(got[i].Wert, want[i].Wert);
    }
}

void TstQueries::findRabattResetsOnMiss()
{
    TDnCatalog cat;
    A::Rabatt(cat).insert(u"G1"_s, TDnRabatt{1, 12.5, u"Sanitär"_s});
    TDnArticle a(u"1"_s);
    a.RabGr = u"G1"_s;
    TDnRabatt r;
    QVERIFY(cat.FindRabatt(a, r));
    QCOMPARE(r.Kz, 1);
    QCOMPARE(r.Wert, 12.5);
    QCOMPARE(r.Text, u"Sanitär"_s);
    a.RabGr = u"G2"_s;
    // On a miss the out-parameter is cleared rather than keeping G1's values from the earlier hit.
    QVERIFY(!cat.FindRabatt(a, r));
    QCOMPARE(r.Kz, 0);
    QCOMPARE(r.Wert, 0.0);
    QVERIFY(r.Text.isEmpty());
}

void TstQueries::groupTexts_data()
{
    QTest::addColumn<QString>("hwg");
    QTest::addColumn<QString>("wg");
    QTest::addColumn<QStringList>("fwgKeys"); // which of "10|20", "|20" exist
    QTest::addColumn<bool>("hwgTextFor20");
    QTest::addColumn<QString>("expectedHwg");
    QTest::addColumn<QString>("expectedWg");
    const QStringList both{u"10|20"_s, u"|20"_s};
    // The group text is taken from "HWG|WG" first, then from "|WG", then from the main group table
    // under the WG key; the rows below remove one source at a time.
    QTest::newRow("full key") << u"10"_s << u"20"_s << both << true << u"Rohre"_s << u"voll"_s;
    QTest::newRow("group alone") << u"10"_s << u"20"_s << QStringList{u"|20"_s} << true
                                 << u"Rohre"_s << u"allein"_s;
    QTest::newRow("main group table")
        << u"10"_s << u"20"_s << QStringList() << true << u"Rohre"_s << u"HWG 20"_s;
    QTest::newRow("nothing") << u"10"_s << u"20"_s << QStringList() << false << u"Rohre"_s
                             << QString();
    // An empty WG gives no group text, even though both group keys exist.
    QTest::newRow("empty WG") << u"10"_s << QString() << both << true << u"Rohre"_s << QString();
    // Main group 11 has no text, but the group text still comes from the "|20" key, which ignores
    // the main group.
    QTest::newRow("other main group")
        << u"11"_s << u"20"_s << both << true << QString() << u"allein"_s;
    QTest::newRow("empty HWG") << QString() << u"20"_s << both << true << QString() << u"allein"_s;
    // "10 " is not trimmed, so it misses the main group "10" and the group text falls back to
    // "|20".
    QTest::newRow("keys not trimmed")
        << u"10 "_s << u"20"_s << both << true << QString() << u"allein"_s;
}

void TstQueries::groupTexts()
{
    QFETCH(QString, hwg);
    QFETCH(QString, wg);
    QFETCH(QStringList, fwgKeys);
    QFETCH(bool, hwgTextFor20);
    QFETCH(QString, expectedHwg);
    QFETCH(QString, expectedWg);
    TDnCatalog cat;
    A::HWG(cat).insert(u"10"_s, u"Rohre"_s);
    if (hwgTextFor20)
        A::HWG(cat).insert(u"20"_s, u"HWG 20"_s);
    if (fwgKeys.contains(u"10|20"_s))
        A::WG(cat).insert(u"10|20"_s, u"voll"_s);
    if (fwgKeys.contains(u"|20"_s))
        A::WG(cat).insert(u"|20"_s, u"allein"_s);
    TDnArticle a(u"1"_s);
    a.HWG = hwg;
    a.WG = wg;
    QCOMPARE(cat.HWGText(a), expectedHwg);
    QCOMPARE(cat.WGText(a), expectedWg);
}

void TstQueries::einkaufspreis_data()
{
    QTest::addColumn<bool>("hasListe");
    QTest::addColumn<double>("liste");
    QTest::addColumn<bool>("hasNetto");
    QTest::addColumn<double>("netto");
    QTest::addColumn<int>("lastPK");
    QTest::addColumn<QString>("own");   // the article's own discounts, "kind:value;…"
    QTest::addColumn<QString>("rabGr"); // G1 is kind 1, 10 %
    QTest::addColumn<bool>("expectedOk");
    QTest::addColumn<double>("expected");

    // Kind 1 takes a percentage off and kind 3 adds one, in list order: 100 × 0.90 × 1.05 = 94.5.
    QTest::newRow("percent off then surcharge")
        << true << 100.0 << false << 0.0 << 1 << u"1:10;3:5"_s << QString() << true << 94.5;
    // 19.99 × 0.85 = 16.9915, which rounds to 16.99.
    QTest::newRow("rounded to cents")
        << true << 19.99 << false << 0.0 << 1 << u"1:15"_s << QString() << true << 16.99;
    QTest::newRow("factor") << true << 80.0 << false << 0.0 << 1 << u"2:0.55"_s << QString() << true
                            << 44.0;
    // Kind 7 is not known and is skipped, leaving only 50 % off: 80 × 0.5 = 40.
    QTest::newRow("unknown kind skipped")
        << true << 80.0 << false << 0.0 << 1 << u"7:50;1:50"_s << QString() << true << 40.0;
    // A half cent rounds up on the decimal value, wherever its binary form lies: 10.05 × 0.9 =
    // 9.045 is just below the half in binary, 10.10 × 1.15 = 11.615 just above.
    QTest::newRow("half cent below in binary")
        << true << 10.05 << false << 0.0 << 1 << u"1:10"_s << QString() << true << 9.05;
    QTest::newRow("extended precision rounds up")
        << true << 10.10 << false << 0.0 << 1 << u"3:15"_s << QString() << true << 11.62;
    QTest::newRow("factor to a half cent")
        << true << 10.06 << false << 0.0 << 1 << u"2:0.75"_s << QString() << true << 7.55;
    QTest::newRow("2.15 less 30 %")
        << true << 2.15 << false << 0.0 << 1 << u"1:30"_s << QString() << true << 1.51;
    QTest::newRow("4.35 less 30 %")
        << true << 4.35 << false << 0.0 << 1 << u"1:30"_s << QString() << true << 3.05;
    QTest::newRow("1.15 less 50 %")
        << true << 1.15 << false << 0.0 << 1 << u"1:50"_s << QString() << true << 0.58;
    // 2628.75 × 0.708 = 1861.155, a half cent, which rounds up to 1861.16.
    QTest::newRow("2628.75 less 29.20 %")
        << true << 2628.75 << false << 0.0 << 1 << u"1:29.20"_s << QString() << true << 1861.16;
    // Just below the half stays below.
    QTest::newRow("1.4925 down") << true << 1.99 << false << 0.0 << 1 << u"1:25"_s << QString()
                                 << true << 1.49;
    QTest::newRow("15.4035 down") << true << 18.90 << false << 0.0 << 1 << u"2:0.815"_s << QString()
                                  << true << 15.40;
    QTest::newRow("94.5945 down") << true << 100.10 << false << 0.0 << 1 << u"1:10;3:5"_s
                                  << QString() << true << 94.59;
    // More than 100 % off: -1.075, the half cent towards the larger number.
    QTest::newRow("negative half cent")
        << true << 2.15 << false << 0.0 << 1 << u"1:150"_s << QString() << true << -1.07;
    // LastPK 2 means the net price was set last, so it is used as it is.
    QTest::newRow("net set last") << true << 50.0 << true << 40.0 << 2 << QString() << QString()
                                  << true << 40.0;
    // With the list price set last and no discount at all, there is no purchase price.
    QTest::newRow("list after net, no discount")
        << true << 50.0 << true << 40.0 << 1 << QString() << QString() << false << 0.0;
    // With the list price set last, the group's 10 % applies: 50 × 0.9 = 45.
    QTest::newRow("list after net, group discount")
        << true << 50.0 << true << 40.0 << 1 << QString() << u"G1"_s << true << 45.0;
    QTest::newRow("net alone") << false << 0.0 << true << 33.33 << 2 << QString() << QString()
                               << true << 33.33;
    // A net price that is the only price is used undiscounted, even though the article carries 50
    // % off.
    QTest::newRow("net alone, not set last")
        << false << 0.0 << true << 33.33 << 1 << u"1:50"_s << QString() << true << 33.33;
    QTest::newRow("list alone") << true << 50.0 << false << 0.0 << 1 << QString() << QString()
                                << false << 0.0;
    QTest::newRow("no price") << false << 0.0 << false << 0.0 << 0 << u"1:10"_s << u"G1"_s << false
                              << 0.0;
    // The article's own 50 % is applied and the group's 10 % is not: 200 × 0.5 = 100, not 90.
    QTest::newRow("own discounts before group")
        << true << 200.0 << false << 0.0 << 1 << u"1:50"_s << u"G1"_s << true << 100.0;
}

void TstQueries::einkaufspreis()
{
    QFETCH(bool, hasListe);
    QFETCH(double, liste);
    QFETCH(bool, hasNetto);
    QFETCH(double, netto);
    QFETCH(int, lastPK);
    QFETCH(QString, own);
    QFETCH(QString, rabGr);
    QFETCH(bool, expectedOk);
    QFETCH(double, expected);
    TDnCatalog cat;
    // G1 takes 10 % off (kind 1), as the group-discount rows expect.
    A::Rabatt(cat).insert(u"G1"_s, TDnRabatt{1, 10, QString()});
    TDnArticle a(u"1"_s);
    a.HasListe = hasListe;
    a.Listenpreis = liste;
    a.HasNetto = hasNetto;
    a.Nettopreis = netto;
    a.LastPK = lastPK;
    a.ArtRabatt = Discounts(own);
    a.RabGr = rabGr;
    // Starts at -1 so that the rows expecting failure and 0.0 prove the call writes 0 even when it
    // returns false.
    double price = -1;
    QCOMPARE(cat.Einkaufspreis(a, price), expectedOk);
    // Exact, not fuzzy: the value must be the double nearest to the cent amount.
    QVERIFY2(price == expected, qPrintable(QString::number(price, 'g', 17)));
}

void TstQueries::einkaufspreisMatchesDecimal()
{
    // Prices and discounts as a delivery gives them, against the same computation on scaled
    // integers: list price l / 10^places, percentages v / 100 (factor (10000 ∓ v) / 10^4), factors
    // f / 10^places, rounded half up to the cent. Half of the draws take multiples of 5 % and
    // factors of one place, which land on a half cent often.
    __extension__ typedef __int128 TInt128;
    // A fixed seed makes every run draw the same sequence, so any failure can be repeated.
    std::mt19937_64 rng(20240612);
    // Returns a uniform value from 0 to n - 1.
    const auto below = [&rng](std::int64_t n) {
        return std::uniform_int_distribution<std::int64_t>(0, n - 1)(rng);
    };
    // Places range from 2 to 3 for prices and from 3 to 4 for factors, so only indices up to 4 are
    // used.
    const std::int64_t pow10[] = {1, 10, 100, 1000, 10000};
    TDnCatalog cat;
    TDnArticle a(u"1"_s);
    a.HasListe = true;
    a.LastPK = 1;
    const int draws = 200000;
    int ties = 0, diffs = 0;
    QString first;
    for (int i = 0; i < draws; ++i) {
        const bool round = i % 2 == 1;
        const int places = 2 + int(below(2));
        // List prices run from 0 up to 1,000,000, inclusive, at two or three decimal places.
        const std::int64_t l = below(1000000 * pow10[places] + 1);
        TInt128 num = l;
        TInt128 den = pow10[places];
        QList<TDnRabatt> discounts;
        const int count = 1 + int(below(3));
        for (int k = 0; k < count; ++k) {
            const int kind = 1 + int(below(3));
            if (kind == 2) {
                const int fPlaces = 3 + int(below(2));
                const std::int64_t f =
                    round ? pow10[fPlaces - 1] * (1 + below(20)) : 1 + below(2 * pow10[fPlaces]);
                discounts.append({kind, double(f) / double(pow10[fPlaces]), QString()});
                num *= f;
                den *= pow10[fPlaces];
            } else {
                // In rounding draws v is 0 to 95 % in steps of 5 %; otherwise 0.00 to 99.99 %, in
                // hundredths of a percent.
                const std::int64_t v = round ? 500 * below(20) : below(10000);
                discounts.append({kind, double(v) / 100.0, QString()});
                // v is in hundredths of a percent, so 10 % off (v = 1000) multiplies num by 9000
                // and den by 10000. At most three factors, each below 20000, keep num and den well
                // inside 128 bits.
                num *= kind == 1 ? 10000 - v : 10000 + v;
                den *= 10000;
            }
        }
        // cents = floor(num × 100 / den + 1/2)
        const TInt128 cents = (200 * num + den) / (2 * den);
        // An exact half cent leaves a remainder of exactly den; in the example above 1,809,000,000
        // mod 2,000,000 = 1,000,000.
        ties += (200 * num) % (2 * den) == den ? 1 : 0;
        const double expected = double(std::int64_t(cents)) / 100.0;
        a.Listenpreis = double(l) / double(pow10[places]);
        a.ArtRabatt = discounts;
        double price = -1;
        if (!cat.Einkaufspreis(a, price) || price != expected) {
            // Only the first difference is described; later ones just add to the count.
            if (diffs++ == 0) {
                first = u"First: %1"_s.arg(a.Listenpreis, 0, 'f', 3);
                for (const TDnRabatt &r : discounts)
                    first += u" %1:%2"_s.arg(r.Kz).arg(r.Wert, 0, 'f', 4);
                first +=
                    u" gives %1, expected %2"_s.arg(price, 0, 'g', 17).arg(expected, 0, 'g', 17);
            }
        }
    }
    const QString report =
        u"%1 draws, %2 on a half cent, %3 differences. %4"_s.arg(draws).arg(ties).arg(diffs).arg(
            first);
    // Passing needs no difference at all and more than 1 % of the draws (2000) on a half cent, so
    // the rounding case is really exercised.
    QVERIFY2(diffs == 0 && ties > draws / 100, qPrintable(report));
}

void TstQueries::einheit_data()
{
    QTest::addColumn<QString>("me");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    // PCE maps to the same name in both formats.
    QTest::newRow("PCE DN5") << u"PCE"_s << int(dfDN5) << u"Stück"_s;
    QTest::newRow("PCE DN4") << u"PCE"_s << int(dfDN4) << u"Stück"_s;
    // Lower-case "pce" is not recognised and is returned as it is, while lower-case free texts
    // such as "stück" and "qm" are.
    QTest::newRow("pce lower case stays") << u"pce"_s << int(dfDN5) << u"pce"_s;
    QTest::newRow("Stk. with point") << u"Stk."_s << int(dfDN4) << u"Stück"_s;
    QTest::newRow("st") << u"st"_s << int(dfDN5) << u"Stück"_s;
    QTest::newRow("Stück") << u"Stück"_s << int(dfDN4) << u"Stück"_s;
    QTest::newRow("stück all lower") << u"stück"_s << int(dfDN4) << u"Stück"_s;
    QTest::newRow("PR DN5") << u"PR"_s << int(dfDN5) << u"Paar"_s;
    // Some codes, such as PR and BG, are named only for DATANORM 5; under DATANORM 4 they are
    // returned unchanged.
    QTest::newRow("PR DN4 stays") << u"PR"_s << int(dfDN4) << u"PR"_s;
    QTest::newRow("LM DN5") << u"LM"_s << int(dfDN5) << u"lfm"_s;
    QTest::newRow("LM DN4 by free text") << u"LM"_s << int(dfDN4) << u"lfm"_s;
    QTest::newRow("BG DN5") << u"BG"_s << int(dfDN5) << u"Beutel"_s;
    QTest::newRow("BG DN4 stays") << u"BG"_s << int(dfDN4) << u"BG"_s;
    QTest::newRow("ST with two points") << u"ST.."_s << int(dfDN4) << u"Stück"_s;
    QTest::newRow("empty") << QString() << int(dfDN5) << QString();
    QTest::newRow("MTR DN4") << u"MTR"_s << int(dfDN4) << u"m"_s;
    // A code is matched after trimming, but an unknown unit is returned with its original blanks.
    QTest::newRow("code trimmed") << u" KGM "_s << int(dfDN4) << u"kg"_s;
    QTest::newRow("unknown kept untrimmed") << u" Fass "_s << int(dfDN4) << u" Fass "_s;
    QTest::newRow("qm lower case") << u"qm"_s << int(dfDN4) << u"m²"_s;
    QTest::newRow("m² free text") << u"m²"_s << int(dfDN4) << u"m²"_s;
    QTest::newRow("Rolle mixed case") << u"Rolle"_s << int(dfDN5) << u"Rolle"_s;
    // Without a known format, PR is not named at all.
    QTest::newRow("unknown catalog format") << u"PR"_s << int(dfUnknown) << u"PR"_s;
    QTest::newRow("MTQ") << u"MTQ"_s << int(dfDN4) << u"m³"_s;
}

void TstQueries::einheit()
{
    QFETCH(QString, me);
    QFETCH(int, format);
    QFETCH(QString, expected);
    TDnCatalog cat;
    cat.Format = TDnFormat(format);
    TDnArticle a(u"1"_s);
    a.ME = me;
    QCOMPARE(cat.Einheit(a), expected);
}

void TstQueries::unitCodeName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("dn5");
    QTest::addColumn<QString>("expected");
    QTest::newRow("H87") << u"H87"_s << false << u"Stück"_s;
    QTest::newRow("lower case folded") << u"kgm"_s << false << u"kg"_s;
    QTest::newRow("EA DN4") << u"EA"_s << false << QString();
    QTest::newRow("EA DN5") << u"EA"_s << true << u"Stück"_s;
    QTest::newRow("CT DN5") << u"CT"_s << true << u"Karton"_s;
    QTest::newRow("DR DN5") << u"DR"_s << true << u"Fass"_s;
    QTest::newRow("DR DN4") << u"DR"_s << false << QString();
    QTest::newRow("KWH") << u"KWH"_s << false << u"kWh"_s;
    QTest::newRow("DMK") << u"DMK"_s << false << u"dm²"_s;
    // Codes are trimmed, including tabs, and folded to upper case before the look-up.
    QTest::newRow("trimmed") << u"\tHUR "_s << false << u"Std"_s;
    QTest::newRow("blank") << u"  "_s << true << QString();
    // UnitCodeName knows only codes, so free text such as "STK" gives an empty result.
    QTest::newRow("free text not a code") << u"STK"_s << true << QString();
}

void TstQueries::unitCodeName()
{
    QFETCH(QString, code);
    QFETCH(bool, dn5);
    QFETCH(QString, expected);
    QCOMPARE(UnitCodeName(code, dn5), expected);
}

void TstQueries::bildName()
{
    TDnCatalog cat;
    A::Bilder(cat).insert(u"B1"_s, u"rohr.jpg"_s);
    TDnArticle a(u"1"_s);
    // An article without a picture key has no picture name.
    QVERIFY(cat.BildName(a).isEmpty());
    a.BildKey = u"B1"_s;
    QCOMPARE(cat.BildName(a), u"rohr.jpg"_s);
    // Picture keys are matched exactly, so "b1" misses "B1".
    a.BildKey = u"b1"_s;
    QVERIFY(cat.BildName(a).isEmpty());
}

void TstQueries::formatAndCounts()
{
    TDnCatalog cat;
    // The default format gives the plain name without a version number.
    QCOMPARE(cat.FormatName(), u"DATANORM"_s);
    cat.Format = dfDN4;
    QCOMPARE(cat.FormatName(), u"DATANORM 4"_s);
    cat.Format = dfDN5;
    QCOMPARE(cat.FormatName(), u"DATANORM 5"_s);
    // An empty catalog counts no groups and no discounts.
    QCOMPARE(cat.CountWG(), 0);
    QCOMPARE(cat.CountRabatt(), 0);
    A::HWG(cat).insert(u"10"_s, u"Rohre"_s);
    A::WG(cat).insert(u"10|20"_s, u"Bögen"_s);
    A::WG(cat).insert(u"|20"_s, u"Bögen"_s);
    A::Rabatt(cat).insert(u"G1"_s, TDnRabatt{1, 10, QString()});
    // "|20" is group 20 of main group 10 once more, for the look-up without the main group.
    QCOMPARE(cat.CountWG(), 2);
    QCOMPARE(cat.CountRabatt(), 1);
}

QTEST_APPLESS_MAIN(TstQueries)
#include "tst_queries.moc"
