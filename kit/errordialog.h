#pragma once

// The program's own error box.

#include "failure.h"
#include "framelesswindow.h"

namespace tintwell {

// The error box, 340 wide, centred on the screen when created: title `tt` ("错误" until the first
// failure) over `Shape1`, body panel `Shape2`, text `Label1` "发生错误!", Close `Label4` over
// `Shape3` and Ignore `Label2` over `Shape4`. Enter and Esc are Ignore.
class ErrorDialog final : public FramelessWindow
{
    Q_OBJECT
public:
    ErrorDialog();
    static constexpr int CreatedHeight = 120;
    static constexpr int ShownHeight = 107;
};

// Created hidden on first use, then only shown and hidden.
ErrorDialog *ErrorBoxWindow();

// Beep, show ErrorDialog, height 107, topmost, title "错误：N 发生!", return at once. The box takes the
// keyboard, on Ignore.
void ShowErrorBox(const Failure &failure);

} // namespace tintwell
