/*
 * Reads, writes and applies a window's placement as five text values under a per-window key in the
 * current user's registry. The read, write and apply steps all build their key with chave. The
 * write stores numbers as text. The apply step reads them back and stops at the first value that
 * is not a number.
 */
#include "widgets/PosicaoRegistro.h"

#include "platform/RegistroSistema.h"

#include <QWidget>

namespace
{
// Index order shared by the read and write loops: 0 state, 1 height, 2 left, 3 top, 4 width.
const char *const Nomes[] = {"WindowState", "Height", "Left", "Top", "Width"};
}

QString PosicaoRegistro::chave(const QString &produto, const QString &janela)
{
    return QStringLiteral("\\Software\\Tarvex\\") + produto + QStringLiteral("\\Forms\\") + janela;
}

QStringList PosicaoRegistro::LerPosicaoRegistro(const QString &produto, const QString &janela)
{
    // Five empty entries, so callers can index 0 to 4 even when the key is missing.
    QStringList valores{QString(), QString(), QString(), QString(), QString()};
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // false: the key is only opened, never created, on reading.
    if (!registro.abrirChave(chave(produto, janela), false))
        return valores;
    for (int i = 0; i < 5; ++i)
        valores[i] = registro.lerTexto(QString::fromLatin1(Nomes[i]));
    return valores;
}

bool PosicaoRegistro::GravarPosicaoRegistro(const QString &produto, const QWidget &janela,
                                            const QString &nome)
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    if (!registro.abrirChave(chave(produto, nome), true))
        return false;
    const Qt::WindowStates e = janela.windowState();
    // Maximized is tested first, so a state holding both flags is stored as 2.
    const int estado = (e & Qt::WindowMaximized) ? 2 : (e & Qt::WindowMinimized) ? 1 : 0;
    const int valores[] = {estado, janela.height(), janela.x(), janela.y(), janela.width()};
    bool ok = true;
    for (int i = 0; i < 5; ++i)
        ok = registro.escreverTexto(QString::fromLatin1(Nomes[i]), QString::number(valores[i])) && ok;
    return ok;
}

void PosicaoRegistro::AplicarPosicaoRegistro(const QString &produto, QWidget &janela, const QString &nome)
{
    const QStringList v = LerPosicaoRegistro(produto, nome);
    bool ok = false;
    const int altura = v[1].toInt(&ok);
    if (!ok)
        return;
    // Each step keeps the dimension it does not set, so a good height still applies when the width
    // is missing.
    janela.resize(janela.width(), altura);
    const int largura = v[4].toInt(&ok);
    if (!ok)
        return;
    janela.resize(largura, janela.height());
    const int topo = v[3].toInt(&ok);
    if (!ok)
        return;
    janela.move(janela.x(), topo);
    const int esquerda = v[2].toInt(&ok);
    if (!ok)
        return;
    janela.move(esquerda, janela.y());
}
