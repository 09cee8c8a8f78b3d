#pragma once

#include <QThread>

#include <atomic>

class TBsComm;

// The worker that asks the host id generator YKGENID for a new identifier. AId is -1
// when none came back; the failure has then been shown (with the host's text, when
// it sent one).
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TGetId : public QThread
{
    Q_OBJECT

public:
    explicit TGetId(TBsComm *system);

    int AId() const { return m_id; }

protected:
    void run() override;

private:
    TBsComm *BsComm1;
    std::atomic<int> m_id = -1;
};
