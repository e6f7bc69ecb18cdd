#pragma once

#include <functional>

namespace dc {

class TForm_LoginBackGround;

// Shows the login background and, over it, the login of the workstation's
// type: 0 staff number and password, 1 staff card; any other type shows no
// login. A login left with nobody logged in (Esc) is shown again while
// `mayEnd` (asked each time; unset: never asked) answers that the program
// must not end; one ended by its third failed password is not, and nothing
// is asked. Returns the background, still open; LoggedIn tells the outcome.
TForm_LoginBackGround *ShowWorkstationLogin(int loginType, const std::function<bool()> &mayEnd = {});

// The login of the workstation's type in dialog form, for the room-call
// board when a call is answered while nobody is logged in: 0 the touch
// login, 1 the card login. LoggedIn tells the outcome.
void ShowWorkstationLoginDialog(int loginType);

} // namespace dc
