#pragma once

#include "FakeDialogs.h"
#include "ui/TApplication.h"

#include <QTest>

#include <exception>

// The application object of the widget tests: the program's own, but an error that reaches it
// has unwound through Qt's frames, which the windows must never let happen. Instead of the
// program's last-resort error box it ends the test run with the error's message.
class TTestApplication : public TApplication
{
public:
    TTestApplication(int &argc, char **argv) : TApplication(argc, argv, LastResortDialogs()) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            qFatal("An error unwound into Qt's frames: %s", error.what());
        }
    }

private:
    // Never asked, since the last resort is replaced.
    static IDialogs &LastResortDialogs()
    {
        static TFakeDialogs dialogs;
        return dialogs;
    }
};

// QTEST_MAIN with the test application object.
#define ONDULIS_WIDGET_TEST_MAIN(TestObject)                                                       \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(TTestApplication))
