// Colours, sizes and texts of the main window, in one place. Sizes are device-independent
// pixels; font sizes too (QFont::setPixelSize), so the proportions hold at any screen density.
#pragma once

#include <QColor>
#include <QString>

namespace Look {

// Colours (ARGB).
inline constexpr QRgb White = 0xFFFFFFFF;
inline constexpr QRgb Window = 0xFFF7F7F7; // window background and toolbar
inline constexpr QRgb Green = 0xFF529F35;  // rule below the header, progress panel border
inline constexpr QRgb InfoBar = 0xFFE3F1DC;
inline constexpr QRgb Title = 0xFF8C8F8B;
inline constexpr QRgb Secondary = 0xFF6B6B6B;
inline constexpr QRgb Black = 0xFF000000;
inline constexpr QRgb RowCurrent = 0xFFE3F1DC;
inline constexpr QRgb RowOdd = 0xFFF7F8F6;
inline constexpr QRgb RowEven = 0xFFFFFFFF;

// Bar heights.
inline constexpr int HeaderHeight = 66;
inline constexpr int RuleHeight = 3;
inline constexpr int ToolbarHeight = 46;
inline constexpr int InfoBarHeight = 26;
inline constexpr int StatusBarHeight = 30;
inline constexpr int DetailHeight = 220;
inline constexpr int DetailMinHeight = 80;
inline constexpr int SplitterWidth = 6;

// Window.
inline constexpr int WindowWidth = 1280;
inline constexpr int WindowHeight = 840;

// Grid.
inline constexpr int RowHeight = 24;
inline constexpr int CellInset = 6;
inline constexpr int CellFontSize = 13;
// The column widths were drawn for a narrower font than most desktops have: its digits are
// 7.2 px wide at the cell font size (0.555 em of 13 px, as in Helvetica). The grid widens its
// columns by how much wider the cell font's digits are, so that an EAN, a product group or an
// article number still shows whole; it never narrows them.
inline constexpr double DesignDigitWidth = 7.2;

// Font sizes.
inline constexpr int TitleFont = 19;
inline constexpr int FileFont = 12;
inline constexpr int ToolFont = 13;
inline constexpr int InfoFont = 12;
inline constexpr int StatusFont = 12;
inline constexpr int FooterFont = 11;
inline constexpr int DetailHeadFont = 14;
inline constexpr int DetailInfoFont = 12;
inline constexpr int HintFont = 15;
inline constexpr int ProgressFont = 13;

// Texts.
inline const QString Caption = QStringLiteral("QUELVO");
inline const QString TitleText = QStringLiteral("QUELVO – DATANORM nach Excel und CSV");
inline const QString NoFileText = QStringLiteral("Keine Datei geöffnet");
inline const QString OpenHint = QStringLiteral(
    "Bitte eine DATANORM-Datei öffnen (Datei → Öffnen) oder in dieses Fenster ziehen.");
inline const QString ReadingText = QStringLiteral("Lese …");
inline const QString SearchLabel = QStringLiteral("Suchen:");
inline const QString SearchPrompt = QStringLiteral("Artikelnummer, Text, EAN, Hersteller …");
inline const QString LangCheck = QStringLiteral("auch im Langtext");
inline const QString BtnOpen = QStringLiteral("Öffnen …");
inline const QString BtnExport = QStringLiteral("Nach Excel / CSV exportieren …");
inline const QString BtnCols = QStringLiteral("Spalten …");
inline const QString BtnLog = QStringLiteral("Protokoll …");
inline const QString NoLangtext = QStringLiteral("(kein Langtext)");
// Two blanks, a middle dot, two blanks: between the parts of the information lines.
inline const QString PartSep = QStringLiteral("  ·  ");

} // namespace Look
