#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body that can be read once. Qt's HTTP layer silently resends a request whose kept-alive
// connection dropped, and it can only do so by rewinding the body; refusing the rewind turns the
// resend into a transport failure, so a message the server may already hold is never posted twice.
class OneShotBody final : public QIODevice
{
    Q_OBJECT
public:
    explicit OneShotBody(QByteArray bytes, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override;
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
};
