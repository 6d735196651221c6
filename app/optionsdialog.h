#pragma once

#include "framelesswindow.h"

#include <QString>

class QCheckBox;
class QLineEdit;

namespace tintwell {

// The other options dialog: font size, hyperlink on or off, hyperlink target. Its controls keep
// what was typed between openings; only OK stores them, all three at once. Enter is OK, Esc Cancel.
class OptionsDialog final : public FramelessWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsDialog)
public:
    OptionsDialog();

    void Ok();
    void Cancel();

    // What the boxes hold, as typed (the size box may hold what OK stores as 4).
    struct Fields
    {
        QString size;
        bool link = false;
        QString target;
    };
    Fields fields() const;
    void setFields(const Fields &fields);

signals:
    // OK stored new options.
    void applied();

private:
    QLineEdit *m_size = nullptr;
    QCheckBox *m_link = nullptr;
    QLineEdit *m_target = nullptr;
};

// Created hidden and centred on first use, then only shown and hidden.
OptionsDialog *OptionsWindow();

} // namespace tintwell
