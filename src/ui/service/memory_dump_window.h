#pragma once

#include <QWidget>

#include "protocol/header_reader.h"

class QPlainTextEdit;

namespace kelvo {

// The archive memory dump: block 0 of both meter memories as the last header read received
// them, in hexadecimal.
class MemoryDumpWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemoryDumpWindow(QWidget* parent = nullptr);

    // Bytes 0..63 the daily memory's block 0, 64..127 the hourly memory's.
    const DumpBytes& dumpBytes() const { return dumpBytes_; }
    void setDumpBytes(const DumpBytes& bytes);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showDump();

    DumpBytes dumpBytes_{};
    QPlainTextEdit* hourlyDump_;
    QPlainTextEdit* dailyDump_;
};

} // namespace kelvo
