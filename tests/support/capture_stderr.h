#pragma once
// Runs a function with standard error sent to a file and returns what was
// written, so tests can check what the logger reported.

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

template <class Fn>
QByteArray captureStderr(Fn fn) {
    QTemporaryFile file;
    if (!file.open()) qFatal("no temporary file");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    fn();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}
