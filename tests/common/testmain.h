#pragma once
// The tests' main: Qt Test's QTEST_MAIN and QTEST_GUILESS_MAIN, ending through FinishProcess as the
// widget's own main does (on Windows the process ends once the log is written, without the
// application object's destruction and the runtime's clean-up after main; see core/processend.h).
#include <QtTest/qtest.h>

#include "core/processend.h"

#define VETRNIK_TEST_MAIN_WRAPPER(TestObject, ...)                                                  \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return FinishProcess(QTest::qExec(&tc, argc, argv));                                       \
    }

#define VETRNIK_TEST_MAIN(TestObject) VETRNIK_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define VETRNIK_TEST_GUILESS_MAIN(TestObject)                                                      \
    VETRNIK_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
