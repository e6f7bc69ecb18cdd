#pragma once

#include "core/startup/QtTranslations.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QtTest>

// The main() of a test whose windows stand on the counter's smallest screen:
// the offscreen platform with one 1024x768 screen, and Qt's own texts in the
// program's language, as the program loads them.
#define DC_TEST_MAIN_ON_COUNTER_SCREEN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                                                 \
    {                                                                                                                \
        QTemporaryFile config(QDir::tempPath() + QStringLiteral("/dc-screen-XXXXXX.json"));                          \
        if (!config.open())                                                                                          \
            return 1;                                                                                                \
        config.write("{\"screens\": [{\"name\": \"counter\", \"x\": 0, \"y\": 0, \"width\": 1024,"      \
                     " \"height\": 768, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");              \
        config.close();                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());                       \
        QApplication app(argc, argv);                                                                                \
        dc::LoadQtTranslations(app);                                                                                 \
        TestObject test;                                                                                             \
        return QTest::qExec(&test, argc, argv);                                                                      \
    }
