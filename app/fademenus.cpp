/*
 * Builds the right-click menus of the colour slots and of the markup box, and holds the setters
 * behind them. Each right click makes a new menu whose ticks, captions and enabled items are read
 * from State() at that moment, so nothing has to be kept in step while no menu is open. A choice
 * goes into State() first, then to the Settings store if there is one, and last a hook tells the
 * window to react. Stop positions live in the session by slot number, while runs use a shorter
 * list with an entry for each chosen slot; ChosenPositions and SetChosenPositions convert between
 * the two.
 */
#include "fademenus.h"

#include "mainwindownames.h"

#include "colorbox.h"
#include "fitdialog.h"
#include "gradientmenu.h"
#include "picker.h"
#include "positions.h"
#include "program.h"
#include "runfailures.h"
#include "settings.h"
#include "state.h"
#include "textboxes.h"
#include "traps.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// Opens `menu` at `global` without waiting for it; it goes away by itself once closed.
void Pop(QMenu *menu, QPoint global)
{
    // popup() returns while the menu is still showing, so the menu has to live on the heap and
    // delete itself. Without this attribute, every right click would leave another hidden menu
    // behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}

// A slot cleared forgets its position too: a colour picked into it later starts unplaced.
void ClearSlot(std::span<ColorBox *const> row, ColorBox *slot)
{
    slot->setColor(RoleColor(Role::ColorBoxBG));
    MarkSlotChosen(slot, false);
    // The position is stored by the slot's place in the row, so the slot must be looked up first;
    // a slot that is not in the row has no position to forget.
    const auto at = std::find(row.begin(), row.end(), slot);
    if (at != row.end())
        State().session.slotPositions[std::size_t(at - row.begin())].reset();
}

// The chosen slots keep their places; their colours change places among them, last to first, and
// their positions are mirrored, so that the fade runs exactly backwards.
void ReverseChosen(std::span<ColorBox *const> row)
{
    // Taken before anything is written. The chosen marks are not touched here, so the mirrored
    // list still lines up with the same slots when it is put back at the end.
    const StopPositions mirrored = MirroredPositions(ChosenPositions(row));
    QList<ColorBox *> chosen;
    for (ColorBox *slot : row) {
        if (SlotChosen(slot))
            chosen.append(slot);
    }
    // All colours are gathered before any is set, because setting them slot by slot would
    // overwrite colours still to be read. With A, B, C in slots 0, 3 and 4, prepending gives C, B,
    // A, and slots 0, 3 and 4 receive them in that order; the unchosen slots between stay as they
    // are.
    QList<Color> colors;
    for (const ColorBox *slot : chosen)
        colors.prepend(slot->color());
    for (qsizetype i = 0; i < chosen.size(); ++i)
        chosen[i]->setColor(colors[i]);
    SetChosenPositions(row, mirrored);
}

// "OKLCH 混色" and the rest: every mixing's caption in the slots' menu.
QString MixingCaption(Mixing mixing)
{
    switch (mixing) {
    case Mixing::Srgb:
        return QCoreApplication::translate("tintwell::FadeMenus", "默认混色 (sRGB)");
    case Mixing::Oklab:
        return QCoreApplication::translate("tintwell::FadeMenus", "平滑混色 (OKLab)");
    case Mixing::Linear:
        return QCoreApplication::translate("tintwell::FadeMenus", "线性混色（与多数网页工具相同）");
    case Mixing::Oklch:
        return QCoreApplication::translate("tintwell::FadeMenus", "OKLCH 混色");
    case Mixing::Hsl:
        return QCoreApplication::translate("tintwell::FadeMenus", "HSL 混色");
    }
    // Reached only by a value that none of the cases names. Leaving out a default label lets
    // compilers that check enum switches point here when a mixing is added.
    return {};
}

QString HuePathCaption(HuePath path)
{
    switch (path) {
    case HuePath::Shorter:
        return QCoreApplication::translate("tintwell::FadeMenus", "短弧");
    case HuePath::Longer:
        return QCoreApplication::translate("tintwell::FadeMenus", "长弧");
    case HuePath::Increasing:
        return QCoreApplication::translate("tintwell::FadeMenus", "递增");
    case HuePath::Decreasing:
        return QCoreApplication::translate("tintwell::FadeMenus", "递减");
    }
    return {};
}

} // namespace

// Squeezes the per-slot positions into a list without gaps. If slots 0, 2 and 5 are chosen and
// only slot 2 has a position, 40, the result is none, 40, none: an unplaced slot still takes an
// entry, so the list stays in step with the chosen colours.
StopPositions ChosenPositions(std::span<ColorBox *const> row)
{
    StopPositions positions;
    // The index is used on the row and on the session's positions alike, so it is held to the
    // shorter of the row and SlotCount.
    for (std::size_t i = 0; i < row.size() && i < std::size_t(SlotCount); ++i) {
        if (SlotChosen(row[i]))
            positions.append(State().session.slotPositions[i]);
    }
    return positions;
}

// Turns a list made up entirely of "none" into an empty one, so that a run can tell "nothing
// placed" by emptiness alone. One placed slot is enough to keep the whole list, gaps included.
StopPositions RunPositions(std::span<ColorBox *const> row)
{
    StopPositions positions = ChosenPositions(row);
    if (std::none_of(positions.begin(), positions.end(),
                     [](const std::optional<double> &p) { return p.has_value(); }))
        positions.clear();
    return positions;
}

// The reverse of ChosenPositions. With slots 1, 4 and 6 chosen and the positions 10 and 150 given,
// slot 1 gets 10, slot 4 gets 100 after clamping, and slot 6 gets none because the list has run
// out.
void SetChosenPositions(std::span<ColorBox *const> row, const StopPositions &positions)
{
    // Counts chosen slots only, while the loop index counts all of them; it must move on once for
    // each chosen slot, even when that slot ends up without a position.
    qsizetype k = 0;
    for (std::size_t i = 0; i < row.size() && i < std::size_t(SlotCount); ++i) {
        if (!SlotChosen(row[i]))
            continue;
        std::optional<double> position = k < positions.size() ? positions[k] : std::nullopt;
        ++k;
        // Tested before the clamp, because every comparison with NaN is false and std::clamp would
        // hand it back unchanged. Infinities need no such test: they clamp to 0 or 100.
        if (position && std::isnan(*position))
            position.reset();
        else if (position)
            position = std::clamp(*position, 0.0, 100.0);
        State().session.slotPositions[i] = position;
    }
}

void SetMixing(Mixing mixing, Settings *settings)
{
    // Set before the store is written, so the session uses the new mixing whatever becomes of the
    // write.
    State().preferences.mixing = mixing;
    if (settings)
        settings->writeMixing(mixing); // not kept when the store cannot be written
}

void SetHuePath(HuePath path, Settings *settings)
{
    // Choosing the path that is already ticked still triggers its menu item, so this is a case
    // that does occur; it saves a needless write.
    if (State().preferences.hue == path)
        return;
    State().preferences.hue = path;
    if (settings)
        settings->writeHuePath(path); // not kept when the store cannot be written
}

// The picker reports a cancel through the session and not through the returned colour, so
// confirmed() has to be read after PickColor and before the colour is used. OK on an unchanged
// colour still counts as confirmed: it is written and gives true.
bool PickBackground(Settings *settings)
{
    // Opened on the page as it is, so that OK without a choice keeps it.
    const Color picked = PickColor(
        {State().preferences.background, QCoreApplication::translate("tintwell::FadeMenus", "背景颜色")});
    if (!State().session.picker.confirmed())
        return false;
    State().preferences.background = picked;
    if (settings)
        settings->writeBackground(picked); // kept for this session when the store cannot be written
    return true;
}

// Traps its own store write, unlike SetMixing and SetHuePath, whose menu handlers wrap the whole
// call. The handler of the contrast item therefore calls it bare.
void SetLiftContrast(bool on, Settings *settings)
{
    State().preferences.liftContrast = on;
    if (settings)
        TrapAndSkip([&] { settings->writeLiftContrast(on); });
}

// A single "&" in a menu text would vanish and underline the next letter as a shortcut, so "A & B"
// has to be passed as "A && B".
QString DialectTitle(Dialect dialect)
{
    return FormatTitle(dialect).replace(u'&', u"&&"_s); // a menu item shows "&&" as one '&'
}

QString CopyAsItemText(Dialect dialect, qsizetype length)
{
    return QCoreApplication::translate("tintwell::FadeMenus", "%1（%2 字符）")
        .arg(DialectTitle(dialect))
        .arg(length);
}

// The caller must count `length` in the unit of `limit.count`, since both numbers share one unit
// word: 180 against a limit of 200 reads "180 / 200" followed by that unit.
QString CopyAsFittedItemText(Dialect dialect, qsizetype length, const FitChoice &limit)
{
    return QCoreApplication::translate("tintwell::FadeMenus", "%1（%2 / %3 %4）")
        .arg(DialectTitle(dialect))
        .arg(length)
        .arg(limit.maxLength)
        .arg(LengthUnitWords(limit.count));
}

// How wide a refused format's item may be, in pixels: about the widest item that copies.
constexpr int RefusedItemWidth = 420;

// Both texts go in through one arg() call, which fills the markers in a single pass. With chained
// calls, a "%2" inside the title would be taken for a marker.
QString CopyAsRefusedItemText(Dialect dialect, const QString &reason)
{
    // A menu item takes "&" as its shortcut's mark.
    return u"%1 · %2"_s.arg(DialectTitle(dialect), QString(reason).replace(u'&', u"&&"_s));
}

void InstallSlotMenu(std::span<ColorBox *const> row, SlotMenuHooks hooks)
{
    // The handlers run long after this call has returned, so they hold a copy of the pointers; the
    // span may refer to an array that is gone by then. The boxes themselves must outlive the
    // connections.
    const QList<ColorBox *> all(row.begin(), row.end());
    for (ColorBox *slot : all) {
        slot->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(slot, &QWidget::customContextMenuRequested, slot, [slot, all, hooks](QPoint at) {
            // Asks the window for its store each time a choice is made, not when the menu is
            // installed, so the window may give another store, or none, later on.
            const auto settings = [hooks] {
                return hooks.settings ? hooks.settings() : nullptr;
            };
            const auto changed = [](const std::function<void()> &hook) {
                if (hook)
                    hook();
            };
            auto *menu = new QMenu(slot);
            menu->setObjectName(MainWindowNames::SlotMenu.toString());
            // The slot is the context of this and the following connections, so they end with it.
            // The handlers capture by value because the scope that builds the menu has ended
            // before an item is clicked.
            menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "清除此颜色"), slot,
                            [slot, all, changed, hooks] {
                                TrapAndSkip([&] { ClearSlot(all, slot); });
                                changed(hooks.runChanged);
                            });
            menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "反转颜色顺序"), slot,
                            [all, changed, hooks] {
                                TrapAndSkip([&all] { ReverseChosen(all); });
                                changed(hooks.runChanged);
                            });
            menu->addSeparator();
            // Five mixings, one ticked; unticking the one ticked goes back to the window's own sRGB
            // ramps, the default.
            QMenu *mixingMenu = menu->addMenu(QCoreApplication::translate("tintwell::FadeMenus", "混色方式"));
            mixingMenu->setObjectName(MainWindowNames::MixingMenu.toString());
            auto *mixings = new QActionGroup(mixingMenu);
            // ExclusiveOptional lets the user untick the ticked item, which a plain exclusive
            // group would refuse. Clicking a ticked Hsl arrives in the handler as false and
            // selects Srgb; the next menu then shows Srgb ticked.
            mixings->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            for (const Mixing mixing : AllMixings) {
                QAction *item = mixingMenu->addAction(MixingCaption(mixing));
                item->setObjectName(MainWindowNames::MixingItem(mixing));
                item->setCheckable(true);
                item->setChecked(State().preferences.mixing == mixing);
                mixings->addAction(item);
                // `triggered` comes only from the item the user clicked. `toggled` would also come
                // from the item the group unticks, and its false would be read as a wish to go
                // back to Srgb.
                QObject::connect(item, &QAction::triggered, slot,
                                 [settings, changed, hooks, mixing](bool on) {
                                     TrapAndSkip([&] { SetMixing(on ? mixing : Mixing::Srgb, settings()); });
                                     changed(hooks.runChanged);
                                 });
            }
            // The hue path means something only to a mixing with a hue.
            if (IsPolar(State().preferences.mixing)) {
                // Decided while the menu is built, so after a change of mixing this submenu
                // appears or disappears at the next right click.
                QMenu *hueMenu =
                    menu->addMenu(QCoreApplication::translate("tintwell::FadeMenus", "色相路径"));
                hueMenu->setObjectName(MainWindowNames::HuePathMenu.toString());
                auto *paths = new QActionGroup(hueMenu);
                paths->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
                for (const HuePath path : AllHuePaths) {
                    QAction *item = hueMenu->addAction(HuePathCaption(path));
                    item->setObjectName(MainWindowNames::HuePathItem(path));
                    item->setCheckable(true);
                    item->setChecked(State().preferences.hue == path);
                    paths->addAction(item);
                    QObject::connect(item, &QAction::triggered, slot, [settings, changed, hooks, path] {
                        TrapAndSkip([&] { SetHuePath(path, settings()); });
                        // Called even when SetHuePath found the path unchanged, so clicking the
                        // ticked path still reports a change to the window.
                        changed(hooks.runChanged);
                    });
                }
            }
            QAction *places =
                menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "停靠点位置…"));
            places->setObjectName(MainWindowNames::StopPositionsItem.toString());
            QObject::connect(places, &QAction::triggered, slot, [slot, hooks] {
                // A window of its own: it opens once the menu is done with the click.
                if (hooks.openStopPositions)
                    AfterThisEvent(slot, hooks.openStopPositions);
            });
            AddGradientMenu(menu, all, hooks.settings, hooks.runChanged);
            menu->addSeparator();
            QAction *background =
                menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "背景颜色…"));
            background->setObjectName(MainWindowNames::BackgroundItem.toString());
            QObject::connect(background, &QAction::triggered, slot, [slot, settings, changed, hooks] {
                // Put off until the menu has finished with the click, because the picker is
                // answered before PickColor returns. The captures are copies, as the menu and its
                // handlers may be deleted by then.
                AfterThisEvent(slot, [settings, changed, hooks] {
                    TrapAndSkip([&] {
                        // A cancel leaves the page as it was, so the window is told only after a
                        // confirmed colour.
                        if (PickBackground(settings()))
                            changed(hooks.backgroundChanged);
                    });
                });
            });
            QAction *lift = menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "提高对比度"));
            lift->setObjectName(MainWindowNames::LiftContrastItem.toString());
            lift->setCheckable(true);
            // Must come before the connection below: setChecked emits `toggled` when the state
            // changes, and with the handler already attached, merely opening the menu would write
            // the setting and report a changed run.
            lift->setChecked(State().preferences.liftContrast);
            QObject::connect(lift, &QAction::toggled, slot, [settings, changed, hooks](bool on) {
                SetLiftContrast(on, settings());
                changed(hooks.runChanged);
            });
            Pop(menu, slot->mapToGlobal(at));
        });
    }
}

void InstallMarkupMenu(MultiLineTextBox *box, MarkupMenuHooks hooks)
{
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, box, [box, hooks](QPoint at) {
        // These references are good only while the menu is being built. The handlers below that
        // need a hook later capture it by value, which copies the function itself.
        const auto &lastRun = hooks.lastRun;
        const auto &openFit = hooks.openFit;
        QMenu *menu = box->createContextMenu(at);
        menu->setObjectName(MainWindowNames::MarkupMenu.toString());
        menu->addSeparator();
        QAction *read = menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "从剪贴板读取"));
        read->setObjectName(MainWindowNames::ReadClipboardItem.toString());
        read->setEnabled(bool(hooks.readClipboard));
        if (hooks.readClipboard)
            QObject::connect(read, &QAction::triggered, box, hooks.readClipboard);
        QAction *undo = menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "撤销读取"));
        undo->setObjectName(MainWindowNames::UndoReadItem.toString());
        // Asked once, as the menu opens; the item needs both the action and a yes from
        // `canUndoRead`.
        undo->setEnabled(hooks.undoRead && hooks.canUndoRead && hooks.canUndoRead());
        if (hooks.undoRead)
            QObject::connect(undo, &QAction::triggered, box, hooks.undoRead);
        menu->addSeparator();
        QMenu *copyAs = menu->addMenu(QCoreApplication::translate("tintwell::FadeMenus", "复制为"));
        copyAs->setObjectName(MainWindowNames::CopyAsMenu.toString());
        // One copy of the run serves the whole menu, so its captions, its texts and the fitting
        // window agree even if the window makes another run meanwhile.
        std::optional<FadeInputs> run = lastRun ? lastRun() : std::nullopt;
        if (run)
            run->layout.accessible = State().preferences.accessibleHtml;
        copyAs->setEnabled(run.has_value());
        // Menus do not show tool tips by default, and the full reason for a refused format is
        // given in one.
        copyAs->setToolTipsVisible(true);
        const FitChoice &kept = State().preferences.fit;
        if (run && kept.maxLength > 0) {
            // A kept limit: every format as the fitting window would copy it, fitted to that limit;
            // the template, with the kept template, when one was kept.
            for (const Dialect dialect : OfferedDialects()) {
                if (dialect == Dialect::Template && kept.piece.isEmpty())
                    continue;
                // Only the format changes from item to item; limit, unit and template stay as
                // kept. A limit of 200 kept for one format is thus tried on each of the others.
                FitChoice choice = kept;
                choice.dialect = dialect;
                FitDialog::Outcome fitted;
                // FitRun turns a Failure into a reason by itself, so what is trapped here is some
                // other exception; that format is then left out of the menu.
                if (!TrapWithErrorBox([&] { fitted = FitRun(*run, choice); }))
                    continue;
                if (!fitted.reason.isEmpty()) {
                    // A reason a sentence long would stretch the menu over the window: the item
                    // shows as much as fits in a reasonable width, its tool tip the whole.
                    const QString whole = CopyAsRefusedItemText(dialect, fitted.reason);
                    QAction *refused = copyAs->addAction(
                        QFontMetrics(copyAs->font()).elidedText(whole, Qt::ElideRight, RefusedItemWidth));
                    refused->setToolTip(fitted.reason);
                    refused->setEnabled(false);
                    continue;
                }
                // The text is already fitted, so the click only copies it. What lands on the
                // clipboard is exactly the text whose length the caption gives.
                const qsizetype length = CountLength(fitted.text, kept.count);
                copyAs->addAction(CopyAsFittedItemText(dialect, length, kept), box,
                                  [text = fitted.text] { CopyToClipboard(text); });
            }
        } else {
            for (const Dialect dialect : AllDialects) {
                if (!run) {
                    // Without a run the titles are still listed, disabled, so that the user can
                    // see which formats there are.
                    copyAs->addAction(DialectTitle(dialect))->setEnabled(false);
                    continue;
                }
                QString text;
                // The run completed in the window, so every format of it does too; a failure all the
                // same is shown as a failure of the command.
                if (!TrapWithErrorBox([&] { text = FadeText(*run, dialect); }))
                    continue;
                copyAs->addAction(CopyAsItemText(dialect, text.size()), box,
                                  [text] { CopyToClipboard(text); });
            }
        }
        copyAs->addSeparator();
        QAction *accessible =
            copyAs->addAction(QCoreApplication::translate("tintwell::FadeMenus", "HTML5 供读屏软件按词朗读"));
        accessible->setObjectName(MainWindowNames::AccessibleHtmlItem.toString());
        accessible->setCheckable(true);
        accessible->setChecked(State().preferences.accessibleHtml);
        QObject::connect(accessible, &QAction::toggled, box, [settings = hooks.settings](bool on) {
            // The items of this menu already hold finished texts, so the switch shows its effect
            // when the menu is next opened.
            State().preferences.accessibleHtml = on;
            if (Settings *kept = settings ? settings() : nullptr)
                TrapAndSkip([&] { kept->writeAccessibleHtml(on); });
        });
        QAction *fit = menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "按长度上限复制…"));
        fit->setObjectName(MainWindowNames::FitItem.toString());
        fit->setEnabled(run.has_value() && openFit);
        if (run && openFit)
            QObject::connect(fit, &QAction::triggered, box, [openFit, run] { openFit(*run); });
        menu->addSeparator();
        QAction *live = menu->addAction(QCoreApplication::translate("tintwell::FadeMenus", "实时预览"));
        live->setObjectName(MainWindowNames::LivePreviewItem.toString());
        live->setCheckable(true);
        // Ticked before the connection, so that opening the menu does not call the hook. The
        // handler leaves State() alone: the hook has to update the preference, or the next menu
        // shows the old tick.
        live->setChecked(State().preferences.livePreview);
        live->setEnabled(bool(hooks.setLivePreview));
        QObject::connect(live, &QAction::toggled, box, [setLive = hooks.setLivePreview](bool on) {
            if (setLive)
                setLive(on);
        });
        // A scrolling widget reports the place of a context menu in the coordinates of its
        // viewport, not of its frame, so the viewport does the mapping.
        Pop(menu, box->viewport()->mapToGlobal(at));
    });
}

} // namespace tintwell
