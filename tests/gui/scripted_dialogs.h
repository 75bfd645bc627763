#pragma once

#include <deque>
#include <vector>

#include <QThread>

#include "dialog_seam.h"

namespace kelvo::test {

// Answers the program's message boxes and file dialogs in place of the user, and remembers
// what was asked and on which thread. Installed for its lifetime.
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        MessageRequest request;
        QThread* thread = nullptr;
    };

    std::vector<Message> messages;
    std::deque<QMessageBox::StandardButton> answers; // Ok when empty
    std::deque<QString> fileNames;                   // empty (cancelled) when none left
    std::vector<FileRequest> fileRequests;           // every file and folder dialog asked

    ScriptedDialogs() { setDialogs(this); }
    ~ScriptedDialogs() override { setDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    QMessageBox::StandardButton message(const MessageRequest& request) override {
        messages.push_back({request, QThread::currentThread()});
        if (answers.empty())
            return QMessageBox::Ok;
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString openFileName(const FileRequest& request) override { return nextFileName(request); }
    QString saveFileName(const FileRequest& request) override { return nextFileName(request); }
    QString folder(const FileRequest& request) override { return nextFileName(request); }

private:
    QString nextFileName(const FileRequest& request) {
        fileRequests.push_back(request);
        if (fileNames.empty())
            return {};
        QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

} // namespace kelvo::test
