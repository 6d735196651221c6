#pragma once

#include "kit.h"

class QCheckBox;
class QLineEdit;

namespace tintwell {

// The other options dialog: font size, hyperlink on or off, hyperlink target. Its controls keep
// what was typed between openings; only OK stores them, all three at once. Enter is OK, Esc Cancel.
class Form2 final : public FramelessWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form2)
public:
    Form2();

    void Ok();
    void Cancel();

private:
    QLineEdit *m_size = nullptr;
    QCheckBox *m_link = nullptr;
    QLineEdit *m_target = nullptr;
};

// Created hidden and centred on first use, then only shown and hidden.
Form2 *OptionsWindow();

} // namespace tintwell
