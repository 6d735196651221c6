/*
 * Fits a run to a length limit in a chosen format, and offers this in a small window. FitRun does
 * the work without touching any control, so the markup menu can use it too. In the window, each
 * edit leads to refresh(), which reads the controls through choice(), fits the run again and
 * stores the outcome; Copy() then hands out that stored outcome. showChoice() goes the other way,
 * from a kept choice to the controls, with signals held back, so open() has to refresh afterwards.
 */
#include "fitdialog.h"

#include "fitdialognames.h"
#include "labelbutton.h"
#include "makers.h"
#include "runfailures.h"
#include "shape.h"
#include "state.h"
#include "textboxes.h"
#include "traps.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include <array>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// Every format, the template among them: the window is where a piece can be given.
constexpr auto Offered = [] {
    // Sized and filled from FormatTable, so a format added there is offered here as well. An index
    // into this array is also the index of the item in the format box.
    std::array<Dialect, FormatTable.size()> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = FormatTable[i].dialect;
    return all;
}();

// Must stay in the order of the captions given to the count box in the constructor, since the two
// are matched by index alone.
constexpr std::array<LengthCount, 3> Counts = {LengthCount::Chars, LengthCount::Utf16, LengthCount::Bytes};

} // namespace

std::span<const Dialect> OfferedDialects()
{
    return Offered;
}

// Reports failure through `reason`, not by throwing, for a bad template and for a Failure from the
// engine; other exceptions pass through to the caller. On failure `text` stays empty and
// `perColor` stays 0.
FitDialog::Outcome FitRun(const FadeInputs &run, const FitChoice &choice)
{
    FitDialog::Outcome outcome;
    FadeInputs fitted = run;
    // Starts from an empty layout so that no limit or template of the original run carries over;
    // only the accessibility switch is taken across.
    fitted.layout = {};
    fitted.layout.accessible = run.layout.accessible;
    fitted.layout.maxLength = choice.maxLength;
    fitted.layout.count = choice.count;
    if (choice.dialect == Dialect::Template) {
        const auto parsed = ParseTemplate(choice.piece, choice.prefix, choice.suffix);
        // Stops before the engine is used: without a parsed piece there is nothing to build the
        // format from.
        if (const auto *error = std::get_if<TemplateError>(&parsed)) {
            outcome.reason = FitDialog::tr("模板有误：%1").arg(error->reason);
            return outcome;
        }
        fitted.layout.pieceTemplate = std::get<PieceTemplate>(parsed);
    }
    FadeEngine engine;
    try {
        engine.Build(fitted.stops, fitted.text, fitted.switches, fitted.options, outcome.text, fitted.mixing,
                     choice.dialect, fitted.layout, fitted.contrast, fitted.hue, fitted.positions);
        outcome.perColor = engine.PerColor();
    } catch (const Failure &failure) {
        // Build writes straight into this text, so a failure may leave part of it there; clearing
        // it keeps a partial result from being copied.
        outcome.text.clear();
        outcome.reason = failure.description;
    }
    return outcome;
}

FitDialog::FitDialog() : FramelessWindow(FitDialogNames::Window.toString(), Kind::Dialog)
{
    resize(361, 231);
    const auto panel = [this](QStringView name, const QRect &geometry) {
        return new Shape(name.toString(), geometry, this);
    };
    const auto caption = [this](QStringView name, const QString &text, const QRect &geometry) {
        return MakeLabel(name.toString(), text, geometry, this, 9.75, Qt::AlignLeft | Qt::AlignVCenter);
    };
    const auto textBox = [this](QStringView name, const QString &tip, const QString &accessibleName,
                                const QRect &geometry) {
        QLineEdit *box = MakeTextBox(name.toString(), QString(), geometry, this, 9);
        box->setToolTip(tip);
        box->setAccessibleName(accessibleName);
        // refresh() uses all of the controls, and these connections are made while some of them
        // are still null. The constructor must therefore not change a box's text, unless signals
        // are blocked, before the last control exists.
        connect(box, &QLineEdit::textChanged, this, [this] { refresh(); });
        return box;
    };

    panel(FitDialogNames::TitleBar, QRect(5, 5, 351, 21));
    panel(FitDialogNames::Panel, QRect(5, 25, 351, 201));
    setTitleLabel(MakeLabel(FitDialogNames::Title.toString(), tr("按长度上限复制"), QRect(5, 5, 351, 21),
                            this, 12, Qt::AlignCenter));

    caption(FitDialogNames::FormatCaption, tr("格式"), QRect(10, 32, 80, 21));
    QStringList formats;
    for (Dialect dialect : Offered)
        formats << FormatFitTitle(dialect);
    m_format = MakeChoiceBox(FitDialogNames::FormatChoice.toString(), formats, QRect(95, 32, 256, 21), this,
                             9, tr("格式"));

    caption(FitDialogNames::LimitCaption, tr("长度上限"), QRect(10, 58, 80, 21));
    m_limit =
        textBox(FitDialogNames::LimitBox, tr("留空表示不限长度"), tr("长度上限"), QRect(95, 58, 90, 21));
    // Keeps out letters and numbers too large for an int, so that toInt() in choice() does not
    // overflow. An empty box or a lone 0 can still stand while typing; both read as 0, no limit.
    m_limit->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), m_limit));
    m_count = MakeChoiceBox(FitDialogNames::CountChoice.toString(),
                            {tr("字符（码位）"), tr("UTF-16 单元"), tr("UTF-8 字节")},
                            QRect(190, 58, 161, 21), this, 9, tr("长度的计法"));

    caption(FitDialogNames::TemplateCaption, tr("模板"), QRect(10, 84, 80, 21));
    m_piece = textBox(FitDialogNames::TemplateBox, tr("每种颜色写一次，例如 [c={hex}]{char}[/c]"), tr("模板"),
                      QRect(95, 84, 256, 21));
    caption(FitDialogNames::AroundCaption, tr("前缀/后缀"), QRect(10, 110, 80, 21));
    m_prefix = textBox(FitDialogNames::PrefixBox, tr("整段之前写一次"), tr("前缀"), QRect(95, 110, 126, 21));
    m_suffix = textBox(FitDialogNames::SuffixBox, tr("整段之后写一次"), tr("后缀"), QRect(225, 110, 126, 21));

    m_result = MakeLabel(FitDialogNames::Result.toString(), QString(), QRect(10, 137, 341, 54), this, 9,
                         Qt::AlignLeft | Qt::AlignTop);
    m_result->setWordWrap(true);

    m_copy = MakeButton(this, FitDialogNames::CopyButton.toString(), tr("复制"), QRect(10, 197, 71, 21),
                        FitDialogNames::CopyFace.toString(), QRect(10, 197, 71, 21));
    connect(m_copy, &LabelButton::clicked, this, &FitDialog::Copy);
    LabelButton *close =
        MakeButton(this, FitDialogNames::CloseButton.toString(), tr("关闭"), QRect(280, 197, 71, 21),
                   FitDialogNames::CloseFace.toString(), QRect(280, 197, 71, 21));
    connect(close, &LabelButton::clicked, this, &FitDialog::Close);

    // Connected only now, when every control that refresh() reads has been made; filling the boxes
    // earlier could otherwise have called it too soon.
    for (QComboBox *choice : {m_format, m_count})
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    setKeyboardOrder({m_format, m_limit, m_count, m_piece, m_prefix, m_suffix, m_copy, close});
    setKeyAnswers(m_copy, close);

    showChoice(State().preferences.fit);
    CentreOnScreen(this);
}

// Keeps its own copy of the run but only the pointer to the settings, which must stay valid until
// the window is closed or copies. Reloading the kept choice also drops edits left over from an
// earlier Close().
void FitDialog::open(const FadeInputs &run, Settings *settings)
{
    m_run = run;
    m_settings = settings;
    showChoice(State().preferences.fit);
    refresh();
    show();
    MakeTopmost(this);
    m_format->setFocus(Qt::OtherFocusReason);
}

FitChoice FitDialog::choice() const
{
    FitChoice choice;
    // A box with nothing selected has index -1, which is read as the first entry rather than used
    // as an index.
    choice.dialect = Offered[std::size_t(std::max(0, m_format->currentIndex()))];
    choice.maxLength = m_limit->text().toInt(); // empty: no limit
    choice.count = Counts[std::size_t(std::max(0, m_count->currentIndex()))];
    choice.piece = m_piece->text();
    choice.prefix = m_prefix->text();
    choice.suffix = m_suffix->text();
    return choice;
}

void FitDialog::showChoice(const FitChoice &choice)
{
    // Without the blockers, each setter below would fit the run again to a mixture of old and new
    // choices.
    const QSignalBlocker blockFormat(m_format), blockCount(m_count), blockLimit(m_limit), blockPiece(m_piece),
        blockPrefix(m_prefix), blockSuffix(m_suffix);
    // A value missing from the table gives an index just past the last item, which leaves the box
    // without a selection; choice() then reads it as the first entry.
    m_format->setCurrentIndex(
        int(std::find(Offered.begin(), Offered.end(), choice.dialect) - Offered.begin()));
    m_limit->setText(choice.maxLength > 0 ? QString::number(choice.maxLength) : QString());
    m_count->setCurrentIndex(int(std::find(Counts.begin(), Counts.end(), choice.count) - Counts.begin()));
    m_piece->setText(choice.piece);
    m_prefix->setText(choice.prefix);
    m_suffix->setText(choice.suffix);
}

// Safe to call from the change signals, because enabling a box and setting its placeholder do not
// emit textChanged. Disabled template boxes keep their text, so choice() still returns the piece
// and Copy() keeps it even when another format is copied.
void FitDialog::refresh()
{
    const FitChoice now = choice();
    const bool ownPiece = now.dialect == Dialect::Template;
    for (QLineEdit *box : {m_piece, m_prefix, m_suffix}) {
        box->setEnabled(ownPiece);
        // The theme gives a disabled box the same colours: say what it is for instead.
        box->setPlaceholderText(ownPiece ? QString() : tr("仅用于自定义模板"));
    }

    // Replaces the whole outcome, so no text from earlier choices survives. Before the first
    // open() there is no run, and the request to make one takes the place of a reason.
    m_outcome = m_run ? FitRun(*m_run, now) : Outcome{{}, 0, tr("请先生成代码。")};
    if (!m_outcome.reason.isEmpty()) {
        m_result->setText(m_outcome.reason);
    } else {
        const QString unit = LengthUnitWords(now.count);
        // Counted in the selected unit, so that the figure can be compared with the limit beside
        // it.
        const qsizetype length = CountLength(m_outcome.text, now.count);
        const QString size = now.maxLength > 0
                                 ? tr("长度：%1 / %2 %3").arg(length).arg(now.maxLength).arg(unit)
                                 : tr("长度：%1 %2").arg(length).arg(unit);
        const QString share = m_outcome.perColor == 1 ? tr("每个字一种颜色")
                                                      : tr("每 %1 个字共用一种颜色").arg(m_outcome.perColor);
        m_result->setText(size + u"\n"_s + share);
    }
    m_copy->setEnabled(m_outcome.reason.isEmpty());
}

// Checks the reason itself, as it is public and can be called without the button. It does not fit
// again: refresh() has run after each edit, so the stored text matches the controls.
void FitDialog::Copy()
{
    if (!m_outcome.reason.isEmpty())
        return; // nothing that fits: the window says why
    CopyToClipboard(m_outcome.text);
    const FitChoice kept = choice();
    // This is what the markup menu reads. A limit above 0 makes its items fitted ones from the
    // next opening; copying with an empty limit box keeps 0 and brings the plain items back.
    State().preferences.fit = kept;
    if (m_settings)
        m_settings->writeFitChoice(kept); // kept for this session when the store cannot be written
    hide();
}

// Keeps nothing: the edits stay in the hidden controls until the next open() overwrites them with
// the kept choice.
void FitDialog::Close()
{
    hide();
}

// The window is held by a plain pointer and not deleted here, so no static destructor tears down a
// widget after the application object has gone. The first call must come once that object exists.
FitDialog *FitWindow()
{
    static FitDialog *window = new FitDialog;
    return window;
}

} // namespace tintwell
