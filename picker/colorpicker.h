#pragma once

// The colour picker window: 48 preset swatches with their selection markers, OK, Cancel, and behind
// the "自定义>" toggle a custom panel with the spectrum, the preview and the red, green and blue boxes.
// Created once, then only shown and hidden, so it keeps its place, selection, preview and boxes.
// Every opening fills the three boxes with the preview colour; a ring on the spectrum marks where the
// preview's hue and saturation lie, and a "#RRGGBB" field over the foot of the preview shows its code
// and takes a pasted one.
// By keyboard: it opens on the swatch of the current choice; the arrow keys move among the swatches
// and select as a click does; Enter is OK and Esc is Cancel; Tab goes on to the buttons and, when
// the panel is open, to the channel boxes.

#include "colorbox.h"
#include "framelesswindow.h"
#include "labelbutton.h"
#include "shape.h"
#include "textboxes.h"

#include <QLineEdit>

#include <array>
#include <optional>

namespace tintwell {

class ColorPicker final : public FramelessWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorPicker)
public:
    static constexpr int CollapsedWidth = 286;
    static constexpr int OpenWidth = 466;
    static constexpr int WindowHeight = 266;

    // Creates the window hidden and centred, and runs its load step (topmost, no swatch selected,
    // every marker hidden in ButtonBorder).
    ColorPicker();

    // SelectedSwatch: the index 0..47 whose marker shows, or "n/a" (no value) while no swatch has
    // been clicked since the window was created.
    std::optional<int> SelectedSwatch() const { return m_selectedSwatch; }
    // The preview colour, the colour that OK confirms.
    Color PreviewColor() const { return m_preview->color(); }
    // The panel state is read from the toggle's caption.
    bool PanelOpen() const;

    // The start of every pick: collapse the panel, show the window, reset the toggle's caption, put
    // the keyboard on the current swatch, fill the channel boxes with the preview colour. A pick for
    // a slot is titled "颜色".
    void ShowCollapsed();
    // The same, opened on `colour` under `title` (a pick that is not for a slot): the preview, the
    // boxes and the spectrum's mark show it, and OK without another choice confirms it.
    void ShowCollapsed(Color color, const QString &title);

    // What a pick leaves for the next one to start from: the preview and the selected swatch.
    struct Left
    {
        Color preview = 0;
        std::optional<int> swatch;
    };
    Left left() const { return {PreviewColor(), m_selectedSwatch}; }
    // Puts back what an earlier pick left: a pick that is not for a slot (the page colour) then
    // leaves the next slot's pick starting where the last slot's pick ended.
    void restore(const Left &left);

    // Writes the channels of the preview colour into the red, green and blue boxes.
    void RefreshChannelBoxes();

    // The two-digit hexadecimal text of the number in a channel box. A number is optional blanks,
    // an optional sign, digits with an optional decimal part (".5" and "7." count), more blanks.
    // It is rounded to a whole number, an exact half to the even neighbour, and held to 0..255.
    // Anything else throws Failure{13}.
    static QString ChannelHex(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    // The arrow keys and Enter on a swatch.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    // The one swatch Tab stops at.
    void SetKeyboardSwatch(int index);
    void SelectSwatch(int index);
    void SpectrumPick(QPoint innerPosition);
    void RecomputeFromChannels();
    // The channel boxes written from the preview without letting events run (an opening).
    void WriteChannelBoxes();
    // The preview changed: the code field and the spectrum's mark follow it.
    void FollowPreview();
    void TakeCode(const QString &text);
    // The code field left: the preview's code again, after saying so when the field's was unreadable.
    void LeaveCode();
    void ConfirmPick();
    void CancelPick();
    void TogglePanel();
    void SetWidth(int width);

    std::array<ColorBox *, 48> m_swatches{};
    std::array<Shape *, 48> m_markers{};
    ColorBox *m_spectrum = nullptr;
    ColorBox *m_preview = nullptr;
    LabelButton *m_toggle = nullptr;
    // Red, green, blue: Text1, Text2, Text3.
    std::array<QLineEdit *, 3> m_channels{};
    QLineEdit *m_code = nullptr;
    QLabel *m_title = nullptr;
    // Where the last spectrum pick pressed, while the preview still holds its colour: the mark stays
    // under the pointer rather than jumping to where the formula puts that colour.
    std::optional<std::pair<QPoint, Color>> m_pressed;
    std::optional<int> m_selectedSwatch;
    bool m_refreshing = false;
};

} // namespace tintwell
