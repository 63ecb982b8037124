// The ribbon's windows that show their rows only after a search, each with
// the searches a user runs on the demo to fill it: typed codes and names,
// the window's options, lists and run buttons.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kalvor::ui {
class KalvorForm;
}

namespace kalvor::test {

// What a search tells the test that runs it.
struct SearchSteps {
    // The window shows what the search found: the state's name is its
    // gallery picture.
    std::function<void(const QString& state)> shown;
    // A box the window shows on the user's way there, as its design says.
    std::function<void(const QString& text)> expectBox;
};

struct SearchedWindow {
    const char* name; // the form's name, as the ribbon's table gives it
    // Runs the window's searches as a user does, telling each state.
    std::function<void(ui::KalvorForm* form, const SearchSteps& steps)> search;
};

const std::vector<SearchedWindow>& SearchedWindows();

// Windows empty on opening whose searches other tests check on the demo:
// the master-meter view (test_screens) and the web platform's viewer, which
// needs its own database server (test_platforma).
const QStringList& SearchedElsewhere();

} // namespace kalvor::test
