#pragma once

// The plain controls a window is built from: transparent labels and check boxes in the program's
// font and the default theme's colours.

#include <QString>
#include <QStringList>
#include <Qt>

class QCheckBox;
class QComboBox;
class QFontMetrics;
class QLabel;
class QRect;
class QWidget;

namespace tintwell {

// A plain transparent label: the text of a title, a field caption or a message, in ProgramText's
// default colour until the theme paints it.
QLabel *MakeLabel(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                  qreal pointSize = 12, Qt::Alignment alignment = Qt::AlignCenter);
// Gives an existing label what MakeLabel gives a new one (a label-button is such a label).
void SetUpLabel(QLabel *label, const QString &objectName, const QRect &geometry, qreal pointSize,
                Qt::Alignment alignment);

// `text` as a wrapped label of `width` pixels in `metrics` shows it whole: a word wider than the
// label (a long name, a path) gets a break opportunity (a zero-width space) wherever its next
// character would pass the width; everything else is left as it is.
QString BreakableText(const QString &text, const QFontMetrics &metrics, int width);

// A check box on the window's background, in ProgramText, in a LabelFont of `pointSize`.
QCheckBox *MakeCheckBox(const QString &objectName, const QString &caption, const QRect &geometry,
                        QWidget *parent, qreal pointSize);

// A drop-down list of fixed choices in the text boxes' look (their colours once the theme paints
// it), in a LabelFont of `pointSize`; a screen reader hears it by `accessibleName`.
QComboBox *MakeChoiceBox(const QString &objectName, const QStringList &choices, const QRect &geometry,
                         QWidget *parent, qreal pointSize, const QString &accessibleName);

} // namespace tintwell
