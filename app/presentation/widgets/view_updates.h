#pragma once
#include <QObject>
#include <functional>

// Runs `update` whenever the language (followLanguage) or the theme shown
// (followTheme) switches, as long as `context` lives. Nothing happens when
// the controller is not registered (views built in isolation). A widget
// out of view at a theme switch is updated when it is shown again.
void followLanguage(QObject* context, std::function<void()> update);
void followTheme(QObject* context, std::function<void()> update);
