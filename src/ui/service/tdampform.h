#pragma once

#include <QWidget>

#include "protocol/header_reader.h"

class QLabel;
class QPlainTextEdit;

namespace kelvo {

// The archive memory dump: block 0 of both meter memories as the last header read received
// them, in hexadecimal.
class TdampForm : public QWidget {
    Q_OBJECT
public:
    explicit TdampForm(QWidget* parent = nullptr);

    // Bytes 0..63 the daily memory's block 0, 64..127 the hourly memory's.
    const DumpBytes& dumpBytes() const { return dumpBytes_; }
    void setDumpBytes(const DumpBytes& bytes);

    QLabel* Label1;
    QPlainTextEdit* dm1;
    QLabel* Label2;
    QPlainTextEdit* dm;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showDump();

    DumpBytes dumpBytes_{};
};

extern TdampForm* dampForm;

} // namespace kelvo
