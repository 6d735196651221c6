#include "colorpicker.h"

#include "colorpickernames.h"
#include "colortext.h"
#include "failure.h"
#include "keyboard.h"
#include "look.h"
#include "makers.h"
#include "paintmap.h"
#include "palette.h"
#include "program.h"
#include "state.h"
#include "traps.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace tintwell {
namespace {

QString PanelClosedCaption()
{
    return ColorPicker::tr("自定义>");
}

QString PanelOpenCaption()
{
    return ColorPicker::tr("<自定义");
}

QString SlotTitle()
{
    return ColorPicker::tr("颜色");
}

QString ChannelName(int channel)
{
    const std::array<QString, 3> names{ColorPicker::tr("红"), ColorPicker::tr("绿"), ColorPicker::tr("蓝")};
    return names[size_t(channel)];
}

// How a screen reader names a colour: "#RRGGBB".
QString ColorName(Color color)
{
    return HexColor(color);
}

[[noreturn]] void NotANumber(const QString &text)
{
    throw Failure{FailureNumber::NotANumber, ColorPicker::tr("颜色值“%1”不是数字。").arg(text)};
}

} // namespace

ColorPicker::ColorPicker() : FramelessWindow(ColorPickerNames::Window.toString(), Kind::Dialog)
{
    // Until the theme paints them, controls wear the default theme (the kit's own defaults), except
    // the boxes in their light tone and the black title and channel captions.
    setFixedSize(CollapsedWidth, WindowHeight);

    new Shape(ColorPickerNames::TitleBar.toString(), QRect(5, 5, 276, 21), this);
    m_title = MakeLabel(ColorPickerNames::Title.toString(), SlotTitle(), QRect(5, 5, 276, 21), this);
    ApplyColor(m_title, ColorProperty::ForeColor, Qt::black);
    setTitleLabel(m_title);

    // Markers first, so every swatch lies above the outline that surrounds it (a Shape takes no
    // mouse input either way).
    for (int i = 0; i < SwatchCount; ++i) {
        const int column = i % SwatchColumns;
        const int row = i / SwatchColumns;
        auto *marker =
            new Shape(ColorPickerNames::SwatchMarker(i), QRect(5 + 35 * column, 30 + 35 * row, 31, 31), this,
                      Shape::Style::OutlineOnly);
        m_markers[size_t(i)] = marker;
    }
    for (int i = 0; i < SwatchCount; ++i) {
        const int column = i % SwatchColumns;
        const int row = i / SwatchColumns;
        auto *swatch =
            new ColorBox(ColorPickerNames::Swatch(i), QRect(10 + 35 * column, 35 + 35 * row, 21, 21), this);
        swatch->setColor(PresetColors[size_t(i)]);
        MakeKeyboardButton(swatch);
        swatch->setAccessibleName(ColorName(PresetColors[size_t(i)]));
        swatch->installEventFilter(this);
        connect(swatch, &ColorBox::clicked, this, [this, i] {
            SelectSwatch(i);
            SetKeyboardSwatch(i);
        });
        connect(swatch, &ColorBox::doubleClicked, this, &ColorPicker::ConfirmPick);
        m_swatches[size_t(i)] = swatch;
    }
    SetKeyboardSwatch(0);

    const auto button = [this](const QString &label, const QString &face, const QString &caption,
                               const QRect &geometry) {
        return MakeButton(this, label, caption, geometry, face, geometry);
    };
    LabelButton *ok = button(ColorPickerNames::OkButton.toString(), ColorPickerNames::OkFace.toString(),
                             tr("确定"), QRect(5, 240, 91, 21));
    connect(ok, &LabelButton::clicked, this, &ColorPicker::ConfirmPick);
    LabelButton *cancel =
        button(ColorPickerNames::CancelButton.toString(), ColorPickerNames::CancelFace.toString(), tr("取消"),
               QRect(100, 240, 91, 21));
    connect(cancel, &LabelButton::clicked, this, &ColorPicker::CancelPick);
    m_toggle = button(ColorPickerNames::PanelButton.toString(), ColorPickerNames::PanelFace.toString(),
                      PanelClosedCaption(), QRect(195, 240, 86, 21));
    connect(m_toggle, &LabelButton::clicked, this, &ColorPicker::TogglePanel);
    setKeyAnswers(ok, cancel);

    m_spectrum = new ColorBox(ColorPickerNames::Spectrum.toString(), QRect(285, 5, 176, 186), this);
    m_spectrum->setColor(0);
    m_spectrum->setImage(SpectrumImage());
    m_spectrum->setAccessibleName(tr("色谱"));
    connect(m_spectrum, &ColorBox::mouseDown, this, [this](QPoint p, Qt::MouseButton) { SpectrumPick(p); });

    m_preview = new ColorBox(ColorPickerNames::Preview.toString(), QRect(285, 195, 66, 61), this);
    m_preview->setAccessibleName(tr("颜色预览"));
    connect(m_preview, &ColorBox::changed, this, &ColorPicker::FollowPreview);

    const std::array<QRect, 3> captionPlaces{QRect(370, 195, 41, 21), QRect(370, 215, 46, 21),
                                             QRect(370, 235, 41, 21)};
    for (int c = 0; c < 3; ++c) {
        QLabel *caption = MakeLabel(ColorPickerNames::ChannelCaptions[size_t(c)].toString(), ChannelName(c),
                                    captionPlaces[size_t(c)], this);
        ApplyColor(caption, ColorProperty::ForeColor, Qt::black);

        QLineEdit *box = MakeTextBox(ColorPickerNames::ChannelBoxes[size_t(c)].toString(), QString(),
                                     QRect(420, 195 + 20 * c, 41, 21), this, 9);
        box->setTextMargins(0, 0, 0, 0);
        box->setAccessibleName(ChannelName(c));
        connect(box, &QLineEdit::textChanged, this, &ColorPicker::RecomputeFromChannels);
        m_channels[size_t(c)] = box;
    }

    // The one place the panel has room for: over the foot of the preview, in line with the blue
    // box, so no control of the panel moves; a pixel inside the preview's left edge, which the
    // collapsed window still shows, so that Tab never stops at a field it cannot see. It takes "#RRGGBB" and
    // the other ways a colour is written (#RGB, rgb(…), a colour name); what is not a colour yet changes
    // nothing, and leaving the field puts the preview's code back.
    m_code = MakeTextBox(ColorPickerNames::CodeBox.toString(), QString(), QRect(286, 235, 65, 21), this, 9);
    m_code->setTextMargins(0, 0, 0, 0);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setMaxLength(32);
    m_code->setAccessibleName(tr("颜色代码"));
    connect(m_code, &QLineEdit::textEdited, this, &ColorPicker::TakeCode);
    connect(m_code, &QLineEdit::editingFinished, this, &ColorPicker::LeaveCode);
    m_preview->setColor(FreshBoxColor);

    // The swatches are one stop of Tab (the arrow keys move among them); the channel boxes are
    // passed over while the collapsed window cuts them off.
    QList<QWidget *> order(m_swatches.begin(), m_swatches.end());
    order << ok << cancel << m_toggle << m_channels[0] << m_channels[1] << m_channels[2] << m_code;
    setKeyboardOrder(order);

    CentreOnScreen(this);

    Load();
}

void ColorPicker::SetKeyboardSwatch(int index)
{
    for (int i = 0; i < SwatchCount; ++i)
        m_swatches[size_t(i)]->setFocusPolicy(i == index ? Qt::TabFocus : Qt::NoFocus);
}

bool ColorPicker::eventFilter(QObject *watched, QEvent *event)
{
    const auto swatch = std::find(m_swatches.begin(), m_swatches.end(), watched);
    if (swatch == m_swatches.end() || event->type() != QEvent::KeyPress)
        return FramelessWindow::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;

    const int index = int(swatch - m_swatches.begin());
    const int column = index % SwatchColumns;
    const int row = index / SwatchColumns;
    int target = index;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ConfirmPick(); // Enter is OK wherever the focus is, a swatch included
        return true;
    case Qt::Key_Left:
        target = column > 0 ? index - 1 : index;
        break;
    case Qt::Key_Right:
        target = column < SwatchColumns - 1 ? index + 1 : index;
        break;
    case Qt::Key_Up:
        target = row > 0 ? index - SwatchColumns : index;
        break;
    case Qt::Key_Down:
        target = row < SwatchRows - 1 ? index + SwatchColumns : index;
        break;
    default:
        return false;
    }
    // At the edge of the grid the arrow stays with it and moves nothing.
    if (target != index) {
        SetKeyboardSwatch(target);
        m_swatches[size_t(target)]->setFocus(Qt::OtherFocusReason);
        SelectSwatch(target);
    }
    return true;
}

void ColorPicker::Load()
{
    MakeTopmost(this);
    m_selectedSwatch.reset();
    for (Shape *marker : m_markers) {
        marker->hide();
        ApplyColor(marker, ColorProperty::BorderColor, RoleQColor(Role::ButtonBorder));
    }
}

bool ColorPicker::PanelOpen() const
{
    return m_toggle->text() != PanelClosedCaption();
}

void ColorPicker::SetWidth(int width)
{
    setFixedSize(width, WindowHeight);
}

void ColorPicker::ShowCollapsed(Color color, const QString &title)
{
    m_preview->setColor(color);
    ShowCollapsed();
    m_title->setText(title);
}

void ColorPicker::ShowCollapsed()
{
    m_title->setText(SlotTitle());
    WriteChannelBoxes();
    SetWidth(CollapsedWidth);
    show();
    raise();
    m_toggle->setText(PanelClosedCaption());
    // The keyboard starts on the current choice, or on the first swatch before there is one.
    const int current = m_selectedSwatch.value_or(0);
    SetKeyboardSwatch(current);
    m_swatches[size_t(current)]->setFocus(Qt::OtherFocusReason);
}

void ColorPicker::restore(const Left &left)
{
    if (m_selectedSwatch)
        m_markers.at(size_t(*m_selectedSwatch))->hide();
    m_selectedSwatch = left.swatch;
    if (m_selectedSwatch)
        m_markers.at(size_t(*m_selectedSwatch))->show();
    m_pressed.reset();
    m_preview->setColor(left.preview);
}

void ColorPicker::TogglePanel()
{
    if (m_toggle->text() == PanelClosedCaption()) {
        m_toggle->setText(PanelOpenCaption());
        SetWidth(OpenWidth);
    } else {
        SetWidth(CollapsedWidth);
        m_toggle->setText(PanelClosedCaption());
    }
}

void ColorPicker::SelectSwatch(int index)
{
    TrapWithErrorBox([this, index] {
        if (m_selectedSwatch)
            m_markers.at(size_t(*m_selectedSwatch))->hide();
        m_selectedSwatch = index;
        m_markers.at(size_t(index))->show();
        m_preview->setColor(m_swatches.at(size_t(index))->color());
        RefreshChannelBoxes();
    });
}

void ColorPicker::SpectrumPick(QPoint innerPosition)
{
    TrapWithErrorBox([this, innerPosition] {
        LetPendingEventsRun();
        // Only the inner area shows the image; a press on the border picks nothing.
        const QRect shown =
            QRect(QPoint(0, 0), m_spectrum->contentsRect().size()).intersected(m_spectrum->image().rect());
        if (!shown.contains(innerPosition))
            return;
        const Color picked = ColorOfPixel(m_spectrum->image().pixel(innerPosition));
        m_pressed = std::pair{innerPosition, picked};
        m_preview->setColor(picked);
        RefreshChannelBoxes();
    });
}

void ColorPicker::RefreshChannelBoxes()
{
    TrapWithErrorBox([this] {
        LetPendingEventsRun();
        const Color color = PreviewColor();
        const QString blue = QString::number(BlueOf(color));
        const QString green = QString::number(GreenOf(color));
        const QString red = QString::number(RedOf(color));
        // The boxes are written one by one; a recompute in between would read the old text of the
        // boxes not yet written (and report it if it is not a number), although the preview already
        // holds the colour all three will give back.
        const QScopedValueRollback quiet(m_refreshing, true);
        m_channels[2]->setText(blue);
        m_channels[1]->setText(green);
        m_channels[0]->setText(red);
    });
}

void ColorPicker::WriteChannelBoxes()
{
    const Color color = PreviewColor();
    const QScopedValueRollback quiet(m_refreshing, true);
    m_channels[2]->setText(QString::number(BlueOf(color)));
    m_channels[1]->setText(QString::number(GreenOf(color)));
    m_channels[0]->setText(QString::number(RedOf(color)));
}

void ColorPicker::FollowPreview()
{
    const Color color = PreviewColor();
    m_preview->setAccessibleDescription(ColorName(color));
    if (m_pressed && m_pressed->second != color)
        m_pressed.reset();
    const QSize shown = m_spectrum->contentsRect().size().boundedTo(m_spectrum->image().size());
    m_spectrum->setMark(m_pressed ? m_pressed->first : SpectrumPlace(color, shown));
    // A code being typed that already gives this colour stays as typed ("#f00" is not rewritten
    // under the cursor); anything else shows the preview's code.
    const std::optional<Color> typed = ReadColorText(m_code->text().trimmed());
    if (!(m_code->hasFocus() && typed == color) || sender() == m_code)
        m_code->setText(ColorName(color));
}

void ColorPicker::TakeCode(const QString &text)
{
    m_code->setAccessibleDescription(QString()); // an earlier refusal no longer stands
    const std::optional<Color> color = ReadColorText(text.trimmed());
    if (!color || *color == PreviewColor())
        return;
    m_preview->setColor(*color);
    WriteChannelBoxes();
}

void ColorPicker::LeaveCode()
{
    // A code the field cannot read is said in words before the preview's code takes its place:
    // typed or pasted, it would otherwise just vanish.
    const QString typed = m_code->text().trimmed();
    if (!typed.isEmpty() && !ReadColorText(typed)) {
        Beep();
        const QString note =
            tr("“%1”不是颜色代码：可以用 #RRGGBB、#RGB、rgb(r, g, b) 或颜色名称。").arg(typed.left(32));
        m_code->setAccessibleDescription(note);
        QToolTip::showText(m_code->mapToGlobal(QPoint(0, m_code->height())), note, m_code);
    }
    FollowPreview();
}

void ColorPicker::RecomputeFromChannels()
{
    if (m_refreshing)
        return;
    TrapWithErrorBox([this] {
        for (const QLineEdit *box : m_channels) {
            if (box->text().trimmed().isEmpty())
                return;
        }
        const QString joined = ChannelHex(m_channels[2]->text()) + ChannelHex(m_channels[1]->text()) +
                               ChannelHex(m_channels[0]->text());
        bool ok = false;
        const uint value = joined.toUInt(&ok, 16);
        if (!ok)
            throw Failure{FailureNumber::OutOfRange, tr("颜色值太大。")};
        m_preview->setColor(Color(value));
    });
}

QString ColorPicker::ChannelHex(const QString &text)
{
    const QString number = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < number.size() && (number[at] == u'+' || number[at] == u'-'))
        negative = number[at++] == u'-';

    const auto isDigit = [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
    const qsizetype wholeStart = at;
    while (at < number.size() && isDigit(number[at]))
        ++at;
    const QStringView whole = QStringView(number).mid(wholeStart, at - wholeStart);
    QStringView fraction;
    if (at < number.size() && number[at] == u'.') {
        const qsizetype fractionStart = ++at;
        while (at < number.size() && isDigit(number[at]))
            ++at;
        fraction = QStringView(number).mid(fractionStart, at - fractionStart);
    }
    if (at != number.size() || (whole.isEmpty() && fraction.isEmpty()))
        NotANumber(text);

    // Exact decimal arithmetic: anything above 255 is held to 255 anyway, so three digits suffice.
    qsizetype firstSignificant = 0;
    while (firstSignificant < whole.size() && whole[firstSignificant] == u'0')
        ++firstSignificant;
    const QStringView significant = whole.mid(firstSignificant);
    int value = significant.size() > 3 ? 1000 : (significant.isEmpty() ? 0 : significant.toInt());
    if (!fraction.isEmpty()) {
        const int firstFraction = fraction[0].digitValue();
        const bool restNonZero =
            std::any_of(fraction.begin() + 1, fraction.end(), [](QChar c) { return c != u'0'; });
        if (firstFraction > 5 || (firstFraction == 5 && (restNonZero || value % 2 != 0)))
            ++value;
    }
    if (negative)
        value = 0;
    return HexPair(std::clamp(value, 0, 255));
}

void ColorPicker::ConfirmPick()
{
    State().session.picker.confirm(PreviewColor());
    hide();
}

void ColorPicker::CancelPick()
{
    State().session.picker.cancel();
    hide();
}

void ColorPicker::closeEvent(QCloseEvent *event)
{
    // A close from the window manager (Alt+F4) would hide the picker and leave the pick waiting for
    // an answer nobody can give any more: it counts as Cancel.
    if (State().session.picker.pickUnderWay())
        State().session.picker.cancel();
    FramelessWindow::closeEvent(event);
}

} // namespace tintwell
