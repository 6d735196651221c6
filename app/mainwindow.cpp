#include "mainwindow.h"

#include "colorpickernames.h"
#include "errordialognames.h"
#include "fitdialognames.h"
#include "mainwindownames.h"
#include "messagedialognames.h"
#include "namedialognames.h"
#include "optionsdialognames.h"

#include "artwork.h"
#include "colortext.h"
#include "errordialog.h"
#include "fademenus.h"
#include "fitdialog.h"
#include "gradientbarnames.h"
#include "gradientbarwindow.h"
#include "homepage.h"
#include "homepicture.h"
#include "infer/infer.h"
#include "keyboard.h"
#include "labelbutton.h"
#include "language.h"
#include "look.h"
#include "makers.h"
#include "messagedialog.h"
#include "namedialog.h"
#include "options.h"
#include "optionsdialog.h"
#include "paintrows.h"
#include "panehost.h"
#include "picker.h"
#include "previewfile.h"
#include "program.h"
#include "settings.h"
#include "shape.h"
#include "state.h"
#include "theme.h"
#include "traps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

constexpr QSize DesignSize{337, 447};
constexpr int StartupWidth = 338;
constexpr QRect PaneGeometry{6, 118, 325, 63};

// The title bar's notes lie between the title's text and the home picture, each as wide as its
// text, so that the bar still drags the window everywhere else.
constexpr int NotesRight = 268;
constexpr int NoteTop = 5;
constexpr int NoteHeight = 21;
constexpr int NotePadding = 3; // each side of a note's text, inside its focus mark
constexpr int NoteGap = 6;     // after the title's text, and between the notes

// What a screen reader says of a colour slot besides its name: "空" while the run skips it,
// otherwise its colour as #RRGGBB.
void DescribeSlot(ColorBox *slot)
{
    slot->setAccessibleDescription(!SlotChosen(slot) ? MainWindow::tr("空") : HexColor(slot->color()));
}

// Translated captions can need more room than the Chinese ones the switch row was drawn for (whose
// places stay exactly as drawn). Then the row is laid out again from the left, each switch as wide
// as its caption needs, and the options button keeps what is left up to its right edge.
void FitSwitchRow(std::array<QCheckBox *, 4> leftToRight, LabelButton *options, Shape *optionsFace)
{
    const auto cut = [](const QCheckBox *box) {
        return box->sizeHint().width() > box->width();
    };
    if (!InterfaceTranslated() || std::none_of(leftToRight.begin(), leftToRight.end(), cut))
        return;
    int x = leftToRight.front()->x();
    for (QCheckBox *box : leftToRight) {
        box->setGeometry(x, box->y(), box->sizeHint().width(), box->height());
        x += box->width() + 2;
    }
    const int right = options->geometry().right();
    for (QWidget *part : {static_cast<QWidget *>(options), static_cast<QWidget *>(optionsFace)})
        part->setGeometry(QRect(QPoint(x, part->y()), QPoint(right, part->geometry().bottom())));
}

// The markup box's whole text with its line breaks written as `lineBreak`, every other character
// as it stands (QTextDocument::toPlainText would turn no-break spaces into blanks).
QString MarkupBoxText(const QPlainTextEdit *box, QStringView lineBreak)
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, lineBreak.toString());
    text.replace(QChar::LineSeparator, lineBreak.toString());
    return text;
}

// The most the input line holds, in UTF-16 units. More than a run takes (1000 characters, even of the
// longest emoji sequences, 15 units each), so that a text too long for a run still reaches it and gets
// its error; and little enough that the line, which lays its whole text out again at every key,
// answers a key within a frame.
constexpr int InputLineLimit = 16384;

// The most the user can bring the markup box to, in UTF-16 units: what a run of 1000 characters
// writes in any format of "复制为" (JSON the longest, about 121 units a character with every option
// and the link's target), with a target of over a hundred units. The program's own markup is shown
// whole at any length.
constexpr qsizetype MarkupBoxLimit = 262144;

// Whether giving every character a colour of its own, as the window does, changes any colour of a
// fade read with one colour to every `perColor` characters. It usually does; but a fade of few
// steps may change colour only where the read one does, and then nothing is lost.
bool OneColorEachChangesColors(const FadeInputs &read, qsizetype characters)
{
    const int perColor = read.layout.perColor;
    if (perColor <= 1)
        return false;
    const std::vector<Color> units =
        FadeColors(read.stops, read.mixing, (characters + perColor - 1) / perColor, read.hue, read.positions);
    const std::vector<Color> each = FadeColors(read.stops, read.mixing, characters, read.hue, read.positions);
    for (qsizetype i = 0; i < characters; ++i)
        if (each[std::size_t(i)] != units[std::size_t(i / perColor)])
            return true;
    return false;
}

} // namespace

MainWindow::MainWindow() : FramelessWindow(MainWindowNames::Window.toString(), Kind::Main)
{
    buildControls();
    CentreOnScreen(this, DesignSize);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    // The kit gives the window, the shapes and the labels the default theme's colours.
    resize(DesignSize);
    // Back to front: title bar, title, faces, button labels, home picture.
    new Shape(MainWindowNames::TitleBar.toString(), QRect(5, 5, 326, 21), this);

    // The title's colour belongs to the title cycle alone; black until its first tick.
    m_titleLabel = MakeLabel(MainWindowNames::Title.toString(), u"TintwellV3.5"_s, QRect(5, 5, 286, 21), this,
                             12, Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setFont(LabelFont(12, true));
    ApplyColor(m_titleLabel, ColorProperty::ForeColor, Qt::black);
    setTitleLabel(m_titleLabel);
    // The notes, over the title bar's free right part; each opens the menu of its remedies.
    const auto makeNote = [this](QStringView name) {
        auto *note = new LabelButton(name.toString(), QString(), QRect(NotesRight, NoteTop, 0, NoteHeight),
                                     nullptr, this);
        // Underlined, as a link is: the text opens something.
        QFont font = LabelFont(9);
        font.setUnderline(true);
        note->setFont(font);
        note->setCursor(Qt::PointingHandCursor);
        note->hide();
        return note;
    };
    m_flatNote = makeNote(MainWindowNames::FlatNote);
    m_contrastNote = makeNote(MainWindowNames::ContrastNote);
    connect(m_flatNote, &LabelButton::clicked, this, &MainWindow::openFlatMenu);
    connect(m_contrastNote, &LabelButton::clicked, this, &MainWindow::openContrastMenu);

    // Each button: its face, then its caption on a label over it (a screen reader's name where the
    // caption says nothing).
    struct ButtonPlace
    {
        QStringView face;
        QRect faceBox;
        QStringView label;
        const char *caption; // translated where it is used
        QRect labelBox;
        const char *accessibleName;
    };
    namespace names = MainWindowNames;
    static constexpr std::array<ButtonPlace, 5> buttonPlaces{{
        {names::MinimiseFace, QRect(290, 5, 21, 21), names::MinimiseButton, "-", QRect(290, 5, 21, 21),
         QT_TR_NOOP("最小化")},
        {names::CloseFace, QRect(310, 5, 21, 21), names::CloseButton, "x", QRect(310, 4, 21, 21),
         QT_TR_NOOP("关闭")},
        {names::OptionsFace, QRect(230, 60, 101, 21), names::OptionsButton, QT_TR_NOOP("其它选项"),
         QRect(230, 60, 101, 21), nullptr},
        {names::GenerateFace, QRect(7, 395, 324, 21), names::GenerateButton,
         QT_TR_NOOP("生成代码 + 效果预览"), QRect(9, 395, 322, 21), nullptr},
        {names::CopyFace, QRect(7, 421, 324, 21), names::CopyButton, QT_TR_NOOP("复制HTML代码到剪贴板"),
         QRect(9, 421, 319, 21), nullptr},
    }};
    std::array<Shape *, buttonPlaces.size()> faces{};
    for (std::size_t i = 0; i < buttonPlaces.size(); ++i)
        faces[i] = new Shape(buttonPlaces[i].face.toString(), buttonPlaces[i].faceBox, this);
    std::array<LabelButton *, buttonPlaces.size()> buttons{};
    for (std::size_t i = 0; i < buttonPlaces.size(); ++i) {
        const ButtonPlace &place = buttonPlaces[i];
        buttons[i] =
            new LabelButton(place.label.toString(), tr(place.caption), place.labelBox, faces[i], this);
        if (place.accessibleName)
            buttons[i]->setAccessibleName(tr(place.accessibleName));
    }
    const auto [minimise, close, options, generate, copy] = buttons;

    auto *home = new HomeImage(MainWindowNames::HomePicture.toString(), QRect(270, 8, 17, 17), HomePicture(),
                               HomeCursor(), this);
    home->setToolTip(tr("主页"));
    home->setAccessibleName(tr("主页"));
    connect(home, &HomeImage::clicked, this, [] { QDesktopServices::openUrl(QUrl(HomePageAddress())); });

    m_inputLine = MakeTextBox(MainWindowNames::InputLine.toString(), tr("请在这里输入渐变文字!"),
                              QRect(5, 30, 326, 26), this, 10.5);
    m_inputLine->setMaxLength(InputLineLimit);
    m_inputLine->installEventFilter(this);
    m_inputLine->setAccessibleName(tr("渐变文字"));

    struct SwitchPlace
    {
        QStringView name;
        const char *caption;
        QRect geometry;
    };
    static constexpr std::array<SwitchPlace, 4> switchPlaces{{
        {MainWindowNames::WaveSwitch, QT_TR_NOOP("波浪"), QRect(5, 60, 51, 23)},
        {MainWindowNames::BoldSwitch, QT_TR_NOOP("粗体"), QRect(55, 60, 51, 23)},
        {MainWindowNames::UnderlineSwitch, QT_TR_NOOP("下划线"), QRect(155, 60, 71, 23)},
        {MainWindowNames::ItalicSwitch, QT_TR_NOOP("斜体"), QRect(105, 60, 46, 23)},
    }};
    for (std::size_t i = 0; i < switchPlaces.size(); ++i) {
        m_switches[i] = MakeCheckBox(switchPlaces[i].name.toString(), tr(switchPlaces[i].caption),
                                     switchPlaces[i].geometry, this, 9);
    }
    FitSwitchRow({m_switches[0], m_switches[1], m_switches[3], m_switches[2]}, options, faces[2]);

    for (int n = 1; n <= SlotCount; ++n) {
        auto *slot = new ColorBox(MainWindowNames::Slot(n), QRect(5 + 30 * (n - 1), 85, 28, 27), this);
        MarkSlotChosen(slot, false);
        connect(slot, &ColorBox::clicked, this, [slot] { TrapAndSkip([slot] { PickIntoSlot(slot); }); });
        MakeKeyboardButton(slot);
        slot->setAccessibleName(tr("颜色 %1").arg(n));
        DescribeSlot(slot);
        connect(slot, &ColorBox::changed, slot, [slot] { DescribeSlot(slot); });
        m_slots[std::size_t(n - 1)] = slot;
    }

    m_markupBox =
        MakeMultiLineTextBox(MainWindowNames::MarkupBox.toString(), QRect(6, 186, 326, 204), this, 10.5);
    m_markupBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_markupBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The markup is code: kerning and ligatures are not worth shaping a whole run's markup again at
    // every key. Scripts that need shaping to be read still get it.
    QFont markupFont = m_markupBox->font();
    markupFont.setStyleStrategy(QFont::PreferNoShaping);
    m_markupBox->setFont(markupFont);
    m_markupBox->setMaxLength(MarkupBoxLimit);
    InstallMarkupMenu(m_markupBox, {[this] { return m_lastRun; },
                                    [this](const FadeInputs &run) { FitWindow()->open(run, m_settings); },
                                    [this](bool on) { setLivePreview(on); }, [this] { return m_settings; },
                                    [this] { ReadClipboard(); }, [this] { UndoRead(); },
                                    [this] {
                                        return canUndoRead();
                                    }});
    // The lift's sign in the title bar follows the slots' menu at once; the runs follow as before.
    InstallSlotMenu(m_slots, {[this] { return m_settings; },
                              [this] {
                                  scheduleLivePreview();
                                  updateNotes();
                                  emit fadeChanged();
                              },
                              [this] { backgroundChanged(); },
                              [this] {
                                  openStopPositions();
                              }});
    // The stop-positions window follows the fade while it is open.
    connect(this, &MainWindow::fadeChanged, this, [this] {
        if (m_stopPositionsOpened && StopPositionsWindow()->isVisible())
            StopPositionsWindow()->setFade(chosenColors(), stopPositions(), State().preferences.mixing,
                                           State().preferences.hue);
    });
    // With live preview on, every change of what the run reads shows at once.
    connect(m_inputLine, &QLineEdit::textChanged, this, [this] { scheduleLivePreview(); });
    for (QCheckBox *box : m_switches)
        connect(box, &QCheckBox::toggled, this, [this] { scheduleLivePreview(); });
    for (ColorBox *slot : m_slots) {
        connect(slot, &ColorBox::changed, this, [this] {
            scheduleLivePreview();
            if (!m_loading)
                emit fadeChanged();
        });
    }
    m_markupBox->setTabChangesFocus(true);
    m_markupBox->installEventFilter(this);
    // Ctrl+Z anywhere else in the window undoes a read too (the text boxes, see eventFilter).
    auto *undoRead = new QAction(this);
    undoRead->setShortcut(QKeySequence::Undo);
    undoRead->setShortcutContext(Qt::WindowShortcut);
    connect(undoRead, &QAction::triggered, this, &MainWindow::UndoRead);
    addAction(undoRead);
    m_markupBox->setAccessibleName(tr("HTML代码"));

    m_titleColors.startTimer(this, MainWindowNames::TitleTimer.toString(), [this] { cycleTitleColors(); });

    connect(generate, &LabelButton::clicked, this, &MainWindow::GenerateAndPreview);
    connect(copy, &LabelButton::clicked, this, &MainWindow::CopyMarkup);
    connect(options, &LabelButton::clicked, this, [this] {
        OptionsDialog *dialog = OptionsWindow();
        connect(dialog, &OptionsDialog::applied, this, &MainWindow::scheduleLivePreview,
                Qt::UniqueConnection);
        dialog->show();
        MakeTopmost(dialog);
    });
    connect(minimise, &LabelButton::clicked, this, &QWidget::showMinimized);
    connect(close, &LabelButton::clicked, this, [] { EndProgram(); });

    m_paneHost = new PaneHost(this, PaneGeometry);

    // Tab goes down the window as the eye reads it, the title bar's buttons last.
    QList<QWidget *> keyboardOrder{m_inputLine, m_switches[0], m_switches[1], m_switches[3], m_switches[2]};
    keyboardOrder << options;
    keyboardOrder.append(QList<QWidget *>(m_slots.begin(), m_slots.end()));
    keyboardOrder << m_markupBox << generate << copy << m_flatNote << m_contrastNote << home << minimise
                  << close;
    setKeyboardOrder(keyboardOrder);
}

void MainWindow::Load(SettingsStore &store, const std::function<void()> &checkInstanceAndNotify)
{
    m_ownSettings.emplace(store);
    Load(*m_ownSettings, checkInstanceAndNotify);
}

void MainWindow::Load(Settings &settings, const std::function<void()> &checkInstanceAndNotify)
{
    bool completed = false;
    // The load step sets the slots and the boxes itself: nothing of that is a change to show.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    TrapWithErrorBox([&] {
        m_settings = &settings;
        State().preferences.mixing = settings.mixing();
        State().preferences.hue = settings.huePath();
        State().preferences.fit = settings.fitChoice();
        State().preferences.livePreview = settings.livePreview();
        State().preferences.background = settings.background();
        State().preferences.liftContrast = settings.liftContrast();
        State().preferences.accessibleHtml = settings.accessibleHtml();
        m_paneHost->setBackground(ToQColor(State().preferences.background));
        updateNotes(); // a lift kept from the last session shows at once
        ReloadInterface(settings, [this] {
            ApplyTheme(PaintMap(), [this](QStringView name) { return windowByName(name); });
        });
        m_markupBox->setPlainText(tr("这里将显示HTML代码。"));
        MakeTopmost(this);
        State().session.options = StartupOptions();
        resize(StartupWidth, height());
        m_titleColors.reset();
        for (ColorBox *slot : m_slots) {
            slot->setColor(RoleColor(Role::ColorBoxBG));
            MarkSlotChosen(slot, false);
        }
        State().session.slotPositions = {};
        show();
        MessageBoxWindow()->hide();
        // The file need not exist: the pane then shows nothing, and the next preview fills it.
        m_paneHost->navigate(QUrl::fromLocalFile(PreviewFilePath()));
        checkInstanceAndNotify();
        completed = true;
    });
    emit fadeChanged();
    if (!completed) {
        show();
        // The error box came first; keep it in front of the window that appears after it.
        ErrorBoxWindow()->raise();
    }
}

QWidget *MainWindow::windowByName(QStringView name)
{
    if (name == MainWindowNames::Window)
        return this;
    if (name == OptionsDialogNames::Window)
        return OptionsWindow();
    if (name == MessageDialogNames::Window)
        return MessageBoxWindow();
    if (name == ErrorDialogNames::Window)
        return ErrorBoxWindow();
    if (name == FitDialogNames::Window)
        return FitWindow();
    if (name == NameDialogNames::Window)
        return NameWindow();
    if (name == ColorPickerNames::Window)
        return PickerWindow(); // created, and its load step run, on first use
    if (name == GradientBarNames::Window)
        return StopPositionsWindow();
    return nullptr;
}

void MainWindow::openStopPositions()
{
    GradientBarWindow *window = StopPositionsWindow();
    if (!m_stopPositionsOpened) {
        m_stopPositionsOpened = true;
        connect(window, &GradientBarWindow::positionsChanged, this,
                [this](const StopPositions &positions) { setStopPositions(positions); });
    }
    if (!window->isVisible()) {
        // Beside the window rather than over its preview: below it, or above it when the screen
        // has no room below, held inside the screen.
        const QRect screen = this->screen()->availableGeometry();
        const QRect main = frameGeometry();
        const QSize size = window->frameGeometry().size();
        int top = main.bottom() + 1;
        if (top + size.height() > screen.bottom() + 1 && main.top() - size.height() >= screen.top())
            top = main.top() - size.height();
        const int left = std::clamp(main.left(), screen.left(),
                                    std::max(screen.left(), screen.right() + 1 - size.width()));
        window->move(
            left, std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
    window->open(chosenColors(), stopPositions(), State().preferences.mixing, State().preferences.hue);
}

namespace {

// What the preview pane shows instead of a run that failed while the user typed: the reason, small
// and grey.
QString QuietReasonPage(const QString &reason)
{
    return u"<p style=\"font:10pt sans-serif;color:#808080\">%1</p>"_s.arg(reason.toHtmlEscaped());
}

} // namespace

QList<Color> ChosenColors(std::span<ColorBox *const> boxes)
{
    QList<Color> colors;
    for (const ColorBox *slot : boxes)
        if (SlotChosen(slot))
            colors.append(slot->color());
    return colors;
}

MainWindow::WindowRun MainWindow::runControls()
{
    WindowRun run;
    const StyleSwitches switches{m_switches[0]->isChecked(), m_switches[1]->isChecked(),
                                 m_switches[2]->isChecked(), m_switches[3]->isChecked()};
    run.inputs = FadeInputs{ChosenColors(m_slots), m_inputLine->text(), switches, State().session.options,
                            State().preferences.mixing};
    run.inputs.contrast = State().preferences.contrastGoal();
    run.inputs.hue = State().preferences.hue;
    run.inputs.positions = RunPositions(m_slots);
    try {
        run.outcome = m_engine.Build(run.inputs.stops, run.inputs.text, switches, run.inputs.options,
                                     run.output, run.inputs.mixing, Dialect::Font, {}, run.inputs.contrast,
                                     run.inputs.hue, run.inputs.positions);
        if (run.outcome == RunOutcome::Completed) {
            run.contrast = m_engine.Contrast();
            run.flat = FindFlatStretch(run.inputs);
        }
    } catch (const Failure &failure) {
        run.failure = failure; // the output holds exactly what the run wrote before it failed
    }
    return run;
}

void MainWindow::BuildFadeMarkup()
{
    TrapWithErrorBox([this] {
        const WindowRun run = runControls();
        if (run.failure) {
            // The box shows exactly what the run wrote before it failed.
            m_lastRun.reset();
            m_markupBox->setPlainText(run.output);
            showNotes(nullptr);
            throw *run.failure;
        }
        if (run.outcome == RunOutcome::TooFewColors) {
            // The markup box keeps what it shows.
            ShowMessageBox(tr("提示"), tr("必须选择至少两种渐变颜色!"));
            return;
        }
        m_lastRun = run.inputs;
        m_markupBox->setPlainText(run.output);
        showNotes(&run);
    });
}

WindowControls MainWindow::controls() const
{
    WindowControls now;
    now.input = m_inputLine->text();
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        now.colorSlots[i] = {m_slots[i]->color(), SlotChosen(m_slots[i])};
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        now.switches[i] = m_switches[i]->isChecked();
    now.options = State().session.options;
    const OptionsDialog::Fields fields = OptionsWindow()->fields();
    now.optionsBoxes = {fields.size, fields.link, fields.target};
    now.mixing = State().preferences.mixing;
    now.hue = State().preferences.hue;
    now.positions = State().session.slotPositions;
    now.markup = m_markupBox->toPlainText();
    now.lastRun = m_lastRun;
    now.notes = m_notes;
    return now;
}

void MainWindow::setControls(const WindowControls &controls)
{
    m_inputLine->setText(controls.input);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i]->setColor(controls.colorSlots[i].first);
        MarkSlotChosen(m_slots[i], controls.colorSlots[i].second);
    }
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        m_switches[i]->setChecked(controls.switches[i]);
    State().session.options = controls.options;
    OptionsWindow()->setFields(
        {controls.optionsBoxes.size, controls.optionsBoxes.link, controls.optionsBoxes.target});
    if (State().preferences.mixing != controls.mixing) {
        State().preferences.mixing = controls.mixing;
        if (m_settings)
            m_settings->writeMixing(controls.mixing);
    }
    SetHuePath(controls.hue, m_settings);
    State().session.slotPositions = controls.positions;
    m_markupBox->setPlainText(controls.markup);
    m_lastRun = controls.lastRun;
    m_notes = controls.notes;
    updateNotes();
    emit fadeChanged();
}

StopPositions MainWindow::stopPositions() const
{
    return ChosenPositions(m_slots);
}

void MainWindow::setStopPositions(const StopPositions &positions)
{
    SetChosenPositions(m_slots, positions);
    scheduleLivePreview();
}

void MainWindow::ReadClipboard()
{
    TrapWithMessageBox([this] {
        const QString markup = QGuiApplication::clipboard()->text();
        DecodedMarkup decoded;
        try {
            decoded = DecodeMarkup(markup);
        } catch (const Failure &) {
            ShowMessageBox(tr("提示"), tr("剪贴板里没有带颜色的文字：复制一段渐变代码后再读取。"));
            return;
        }
        const InferredRun found = InferDecoded(decoded);
        WindowControls before = controls();
        const WindowControls read = ControlsAfterRead(before, found.inputs, RoleColor(Role::ColorBoxBG));
        m_loading = true; // one run below shows it all, not one per control
        setControls(read);
        m_loading = false;
        m_readUndo.keep(std::move(before));
        // A read is a change like a pick: the box and the pane show it, live preview on or off.
        BuildFadeMarkup();
        showBoxInPane();
        // The window has no control for characters per colour, and a K kept out of sight would
        // change the person's later runs without a word: the read is shown one colour per
        // character, and where that changes colours, the message says how.
        const int perColor = found.inputs.layout.perColor;
        const bool perColorLost = OneColorEachChangesColors(found.inputs, qsizetype(decoded.colors.size()));
        // How the fade shown differs from what was read: colours the reader could not read (their
        // characters took their neighbours'), or else how far the closest fade is; then the
        // characters per colour the window cannot keep.
        QString message;
        if (!found.unreadColors.isEmpty())
            message = tr("已读取。有 %n 个颜色值无法识别：%1。用到它们的字已改用相邻字的颜色。", nullptr,
                         int(found.unreadColors.size()))
                          .arg(found.unreadColors.join(tr("、")));
        else if (!found.fade.exact)
            message = tr("已读取。最接近的渐变与读到的颜色最多相差 %1（每个颜色通道 0–255）。")
                          .arg(found.fade.deviation);
        if (perColorLost && message.isEmpty())
            message = tr("已读取。读到的代码每 %n 个字共用一种颜色，而本窗口给每个字各一种颜色，"
                         "所以现在显示的代码逐字变色，与读到的不同。",
                         nullptr, perColor);
        else if (perColorLost)
            //: Two sentences of one message, one after the other.
            message = tr("%1%2").arg(message,
                                     tr("另外，读到的代码每 %n 个字共用一种颜色，而本窗口给每个字各一种颜色，"
                                        "所以现在显示的代码逐字变色，与读到的不同。",
                                        nullptr, perColor));
        if (!message.isEmpty())
            ShowMessageBox(tr("提示"), message);
    });
}

void MainWindow::UndoRead()
{
    const std::optional<WindowControls> before = m_readUndo.take();
    if (!before)
        return;
    m_loading = true;
    setControls(*before); // the notes too: they speak of the run shown again
    m_loading = false;
    // The pane goes back with the box: to its run, or to the preview file it showed before any.
    if (State().preferences.livePreview)
        scheduleLivePreview();
    else if (m_lastRun)
        showBoxInPane();
    else
        m_paneHost->navigate(QUrl::fromLocalFile(PreviewFilePath()));
}

void MainWindow::showNotes(const WindowRun *run)
{
    m_notes = run ? ShownNotes{run->contrast, run->inputs.contrast.background, run->flat} : ShownNotes{};
    updateNotes();
}

void MainWindow::updateNotes()
{
    // Each note's texts, the longest first: the short ones name what the note is about, and the
    // description (read by screen readers, and the tool tip) always says it all.
    struct Note
    {
        LabelButton *button;
        QStringList texts;
        QString description;
    };
    Note flat{m_flatNote, {}, {}};
    if (m_notes.flat) {
        const int length = int(m_notes.flat->length);
        flat.texts = {tr("渐变过平：%n 个字同色", nullptr, length), tr("渐变过平")};
        flat.description =
            tr("%n 个相邻的字是同一种颜色：渐变在这里停住了。它的菜单可改用线性混色或平滑混色 (OKLab)。",
               nullptr, length);
    }
    Note contrast{m_contrastNote, {}, {}};
    if (const int below = m_notes.contrast.belowBody; below > 0) {
        contrast.texts = {tr("对比度不足：%n 个字", nullptr, below), tr("对比度不足")};
        contrast.description =
            tr("在背景色 %1 上，%n 个字的对比度低于 4.5:1，最低 %2:1。它的菜单可提高对比度或更换背景颜色。",
               nullptr, below)
                .arg(HexColor(m_notes.background), RatioText(m_notes.contrast.lowest));
    } else if (State().preferences.liftContrast) {
        // The lift changes colours for good and is kept across starts: its sign stays while it is on.
        contrast.texts = {tr("已提高对比度")};
        contrast.description = tr("“提高对比度”已打开：对比度低于 4.5:1 的字改用同一色调中最接近的、"
                                  "对比度足够的颜色。它的菜单可关闭它或更换背景颜色。");
    }

    // The longest texts that fit between the title's text and the home picture: the flat note's
    // short text first, then the contrast note's.
    const int left = m_titleLabel->x() +
                     QFontMetrics(m_titleLabel->font()).horizontalAdvance(m_titleLabel->text()) + NoteGap;
    const auto text = [](const Note &note, qsizetype form) {
        return note.texts.isEmpty() ? QString() : note.texts[std::min(form, note.texts.size() - 1)];
    };
    const auto width = [&text](const Note &note, qsizetype form) {
        return note.texts.isEmpty()
                   ? 0
                   : QFontMetrics(note.button->font()).horizontalAdvance(text(note, form)) + 2 * NotePadding;
    };
    const int gap = flat.texts.isEmpty() || contrast.texts.isEmpty() ? 0 : NoteGap;
    using Forms = std::pair<qsizetype, qsizetype>; // the flat note's text, the contrast note's
    Forms forms{1, 1};
    for (const Forms &tried : {Forms{0, 0}, Forms{1, 0}, Forms{0, 1}}) {
        if (width(flat, tried.first) + gap + width(contrast, tried.second) <= NotesRight - left) {
            forms = tried;
            break;
        }
    }
    int right = NotesRight;
    for (const auto &[note, form] : {std::pair{&contrast, forms.second}, std::pair{&flat, forms.first}}) {
        LabelButton *button = note->button;
        if (note->texts.isEmpty()) {
            // A hidden note says nothing either: screen readers that list what is not shown would
            // otherwise still find its last words.
            button->hide();
            button->clear();
            button->setAccessibleName(QString());
            button->setAccessibleDescription(QString());
            button->setToolTip(QString());
            continue;
        }
        const int noteWidth = width(*note, form);
        button->setText(text(*note, form));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(note->description);
        button->setToolTip(note->description);
        button->setGeometry(right - noteWidth, NoteTop, noteWidth, NoteHeight);
        right -= noteWidth + NoteGap;
        button->show();
        button->raise();
    }
}

QString MainWindow::contrastNote() const
{
    return m_contrastNote->isVisible() ? m_contrastNote->text() : QString();
}

QString MainWindow::flatNote() const
{
    return m_flatNote->isVisible() ? m_flatNote->text() : QString();
}

namespace {

// Opens `menu` under the note that asked for it, without waiting; it goes away once closed.
void PopUnder(QMenu *menu, QWidget *note)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(note->mapToGlobal(QPoint(0, note->height())));
}

} // namespace

void MainWindow::openFlatMenu()
{
    auto *menu = new QMenu(m_flatNote);
    menu->setObjectName(MainWindowNames::FlatNoteMenu.toString());
    const std::tuple<QStringView, Mixing, QString> remedies[] = {
        {MainWindowNames::FlatToLinear, Mixing::Linear, tr("改用线性混色")},
        {MainWindowNames::FlatToOklab, Mixing::Oklab, tr("改用平滑混色 (OKLab)")}};
    for (const auto &[name, mixing, caption] : remedies) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(name.toString());
        item->setEnabled(State().preferences.mixing != mixing);
        connect(item, &QAction::triggered, this, [this, mixing] {
            TrapAndSkip([&] { SetMixing(mixing, m_settings); });
            showRunAgain();
            emit fadeChanged();
        });
    }
    PopUnder(menu, m_flatNote);
}

void MainWindow::openContrastMenu()
{
    auto *menu = new QMenu(m_contrastNote);
    menu->setObjectName(MainWindowNames::ContrastNoteMenu.toString());
    QAction *lift = menu->addAction(tr("提高对比度"));
    lift->setObjectName(MainWindowNames::ContrastNoteLift.toString());
    lift->setCheckable(true);
    lift->setChecked(State().preferences.liftContrast);
    connect(lift, &QAction::toggled, this, [this](bool on) {
        SetLiftContrast(on, m_settings);
        showRunAgain();
    });
    QAction *background = menu->addAction(tr("背景颜色…"));
    background->setObjectName(MainWindowNames::ContrastNoteBackground.toString());
    connect(background, &QAction::triggered, this, [this] {
        // The picker has a loop of its own: it opens once the menu is done with the click.
        AfterThisEvent(this, [this] {
            bool picked = false;
            TrapAndSkip([&] { picked = PickBackground(m_settings); });
            if (picked)
                backgroundChanged();
        });
    });
    PopUnder(menu, m_contrastNote);
}

void MainWindow::showRunAgain()
{
    if (State().preferences.livePreview) {
        scheduleLivePreview();
        updateNotes();
    } else if (m_lastRun) {
        BuildFadeMarkup();
        showBoxInPane();
    } else {
        updateNotes(); // no run shown: only the lift's sign can change
    }
}

void MainWindow::showBoxInPane()
{
    m_paneHost->showMarkup(MarkupBoxText(m_markupBox, u"\n"), QUrl::fromLocalFile(PreviewFilePath()));
}

void MainWindow::backgroundChanged()
{
    m_paneHost->setBackground(ToQColor(State().preferences.background));
    // The pane shows the run on the new page at once, so the note measures it there too (and the
    // lift, when on, lifts for that page): a note of the old page would say what nobody sees.
    showRunAgain();
}

void MainWindow::setLivePreview(bool on)
{
    State().preferences.livePreview = on;
    if (m_settings)
        m_settings->writeLivePreview(on); // kept for this session when the store cannot be written
    if (on)
        scheduleLivePreview();
}

void MainWindow::scheduleLivePreview()
{
    if (!State().preferences.livePreview || m_loading || m_liveScheduled)
        return;
    // Every change before the event loop's next turn is shown by one run: the latest state.
    m_liveScheduled = true;
    QTimer::singleShot(0, this, [this] { showLivePreview(); });
}

void MainWindow::showLivePreview()
{
    m_liveScheduled = false;
    if (!State().preferences.livePreview)
        return;
    const WindowRun run = runControls();
    QString reason;
    if (run.outcome == RunOutcome::TooFewColors && !run.failure) {
        reason = tr("必须选择至少两种渐变颜色!"); // the markup box keeps what it shows
    } else {
        if (run.failure) {
            reason = run.failure->description;
            m_lastRun.reset();
            showNotes(nullptr);
        } else {
            m_lastRun = run.inputs;
            showNotes(&run);
        }
        if (m_markupBox->toPlainText() != run.output)
            m_markupBox->setPlainText(run.output);
    }
    // A run that fails while the user types says why in the pane, quietly: no box takes the
    // keyboard. The preview file is written only by "生成代码 + 效果预览".
    const QString page = reason.isEmpty() ? run.output : QuietReasonPage(reason);
    m_paneHost->showMarkup(page, QUrl::fromLocalFile(PreviewFilePath()));
}

void MainWindow::GenerateAndPreview()
{
    // The command lets events run; a click that arrives meanwhile is ignored, never nested.
    if (m_generating)
        return;
    m_generating = true;
    const auto done = qScopeGuard([this] { m_generating = false; });

    BuildFadeMarkup();
    TrapWithMessageBox([this] {
        const QString text = MarkupBoxText(m_markupBox, u"\r\n");
        const QString path = PreviewFilePath();
        LetPendingEventsRun();
        WritePreviewFile(path, text);
        LetPendingEventsRun();
        m_paneHost->navigateAndReport(QUrl::fromLocalFile(path));
        if (!m_paneHost->pane())
            throw Failure{
                FailureNumber::PreviewError,
                tr("预览窗格无法显示 %1：%2").arg(QDir::toNativeSeparators(path), m_paneHost->failure())};
        LetPendingEventsRun();
    });
}

void MainWindow::CopyMarkup()
{
    m_markupBox->setFocus(Qt::OtherFocusReason);
    m_markupBox->selectAll();
    // Copying an empty selection leaves the clipboard as it was.
    const QString text = MarkupBoxText(m_markupBox, u"\n");
    if (text.isEmpty())
        return;
    CopyToClipboard(text);
}

void MainWindow::cycleTitleColors()
{
    LetPendingEventsRun();
    const QString code = m_titleColors.advance().toString();
    ApplyColor(m_titleLabel, ColorProperty::ForeColor, ToQColor(TitleCodeColor(code)));
    // The application title first: a caption that ends with it is shown as it stands, any other
    // caption gets " — <application title>" appended on some desktops.
    QGuiApplication::setApplicationDisplayName(code);
    setWindowTitle(code);
}

PreviewPane *MainWindow::previewPane()
{
    return m_paneHost->pane();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Z after a read undoes the read, unless the box has an edit of its own to undo (a read
    // sets its text, which leaves it none).
    if ((watched == m_inputLine || watched == m_markupBox) && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo) && canUndoRead()) {
        const bool ownUndo = watched == m_inputLine ? m_inputLine->isUndoAvailable()
                                                    : m_markupBox->document()->isUndoAvailable();
        if (!ownUndo) {
            event->accept();
            UndoRead();
            return true;
        }
    }
    if (watched == m_inputLine) {
        if (event->type() == QEvent::FocusIn) {
            // After the mouse press that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_inputLine, [input = m_inputLine] { input->selectAll(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                BuildFadeMarkup(); // and the key goes on to the box as usual
        }
    }
    return FramelessWindow::eventFilter(watched, event);
}

void MainWindow::childEvent(QChildEvent *event)
{
    // The pane comes after the window's first paint; a screen reader names it once it is there.
    if (event->type() == QEvent::ChildPolished &&
        event->child()->objectName() == MainWindowNames::PreviewPane) {
        if (auto *pane = qobject_cast<QWidget *>(event->child()))
            pane->setAccessibleName(tr("效果预览"));
    }
    FramelessWindow::childEvent(event);
}

} // namespace tintwell
