#pragma once

#include "platform/ProcessEnd.h"

#include <QTest>

// QTEST_MAIN for a test program that opens audio devices. It ends as the client does, without the
// exit-time teardown of Qt's audio backend, which races that backend's own thread (ProcessEnd.h).
#define ZORVIK_AUDIO_TEST_MAIN(TestObject, Application)                                                      \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        int status = 0;                                                                                      \
        {                                                                                                    \
            Application app(argc, argv);                                                                     \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                         \
            TestObject tc;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            status = QTest::qExec(&tc, argc, argv);                                                          \
        }                                                                                                    \
        ProcessEnd::endProcess(status);                                                                      \
    }
