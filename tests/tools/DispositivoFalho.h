#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

// A write-only device in memory that fails once `limite` bytes were written,
// as a full disk would; with `antesDeGravar` set it runs that function with
// the size of every write before doing it (a slow or blocked disk).
class DispositivoFalho : public QIODevice
{
    Q_OBJECT

public:
    explicit DispositivoFalho(qint64 limite, QObject *parent = nullptr);

    const QByteArray &dados() const { return m_dados; }
    std::function<void(qint64 tamanho)> antesDeGravar;

protected:
    qint64 readData(char *dados, qint64 tamanho) override;
    qint64 writeData(const char *dados, qint64 tamanho) override;

private:
    qint64 m_limite;
    QByteArray m_dados;
};
