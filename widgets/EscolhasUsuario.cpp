/*
 * Keeps per-window text values in the current user's registry, one key per window under a fixed
 * path, and binds check boxes to them.
 */
#include "widgets/EscolhasUsuario.h"

#include "platform/RegistroSistema.h"

#include <QCheckBox>

QString EscolhasUsuario::chave(const QString &janela)
{
    return QStringLiteral("\\Software\\Tarvex\\Zelmora\\Escolhas\\") + janela;
}

QString EscolhasUsuario::ler(const QString &janela, const QString &nome, const QString &padrao)
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // The key is opened without being created; a missing key, or a value that is not text, gives
    // padrao.
    if (!registro.abrirChave(chave(janela), false) ||
        registro.tipoValor(nome) != RegistroSistema::TipoValor::Texto)
        return padrao;
    return registro.lerTexto(nome);
}

void EscolhasUsuario::gravar(const QString &janela, const QString &nome, const QString &valor)
{
    RegistroSistema registro(RegistroSistema::Raiz::UsuarioAtual);
    // Here the key is created when it is missing.
    if (registro.abrirChave(chave(janela), true))
        registro.escreverTexto(nome, valor);
}

void EscolhasUsuario::lembrar(QCheckBox *caixa, const QString &janela, bool padrao)
{
    const QString nome = caixa->objectName();
    // Stored as 1 or 0; any other text reads as unchecked.
    caixa->setChecked(ler(janela, nome, padrao ? QStringLiteral("1") : QStringLiteral("0")) == QLatin1String("1"));
    // Only the user's clicks and keys are kept, not changes made by the program.
    QObject::connect(caixa, &QCheckBox::clicked, caixa, [janela, nome](bool marcado) {
        gravar(janela, nome, marcado ? QStringLiteral("1") : QStringLiteral("0"));
    });
}
