#pragma once
// Tells the views that show events that one was saved or deleted (the task
// change signal). The event lists' controller implements it; start-up's
// wiring makes the registry (Get) find it under this type, so the editor
// needs nothing of the lists.

class TaskChangePublisher {
public:
    virtual ~TaskChangePublisher() = default;
    virtual void updateTaskSubject() = 0;
};
