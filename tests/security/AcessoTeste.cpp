/*
 * Acts on the login dialog through its real child widgets, found by object name, with simulated
 * keys and clicks. It also writes a user row directly, hashes its password cheaply, and turns a
 * thrown Recusa into its message and field.
 */
#include "AcessoTeste.h"

#include "core/Banco.h"
#include "core/Recusa.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sodium.h>

namespace AcessoTeste
{

namespace
{
// Select-all then Delete empties the box first, so repeated calls replace the text instead of
// appending to it. If the box is not found, QVERIFY fails and returns early.
void substituir(QLineEdit *caixa, const QString &texto)
{
    QVERIFY(caixa);
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    QTest::keyClicks(caixa, texto);
}
} // namespace

void digitar(QWidget &d, const QString &codigo, const QString &senha)
{
    substituir(d.findChild<QLineEdit *>("edCoUsuario"), codigo);
    digitarSenha(d, senha);
}

void digitarSenha(QWidget &d, const QString &senha)
{
    auto *caixa = d.findChild<QLineEdit *>("edSenha");
    substituir(caixa, senha);
    // Enter in the password box is what starts the check.
    QTest::keyClick(caixa, Qt::Key_Return);
}

void clicar(QWidget &d, const char *botao)
{
    auto *b = d.findChild<QPushButton *>(botao);
    QVERIFY2(b, botao);
    QTest::mouseClick(b, Qt::LeftButton);
}

bool habilitado(QWidget &d, const char *botao)
{
    auto *b = d.findChild<QPushButton *>(botao);
    // A missing button counts as disabled.
    return b && b->isEnabled();
}

void entrar(QWidget &d, const QString &codigo, const QString &senha)
{
    digitar(d, codigo, senha);
    clicar(d, "btnEntra");
}

} // namespace AcessoTeste

QString AcessoTeste::hashBarato(const QString &senha)
{
    // Cache per password text for the whole process. crypto_pwhash_str salts each call at random,
    // so without the cache the same password would be hashed again and give a different stored
    // string.
    static QHash<QString, QString> feitos;
    if (feitos.contains(senha))
        return feitos.value(senha);
    // Returns empty text when libsodium fails to start or hashing fails.
    if (sodium_init() < 0)
        return {};
    const QByteArray s = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, s.constData(), static_cast<unsigned long long>(s.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    feitos.insert(senha, QString::fromLatin1(saida));
    return feitos.value(senha);
}

void AcessoTeste::inserirUsuario(Banco &banco, const QString &codigo, const QString &nome,
                                 const QString &nivel, const QString &senha, const QString &status)
{
    banco.executar(
        QStringLiteral("insert into Usuario (CO_USUARIO, NO_USUARIO, SENHA, CHAVE, ACESSO, STATUS, CONEXAO) "
                       "values (?, ?, ?, ?, ?, ?, ?)"),
        {codigo.toLongLong(), nome, hashBarato(senha), QString(), nivel, status, QString()});
}

QString AcessoTeste::recusa(const std::function<void()> &operacao, QString *campo)
{
    try {
        operacao();
    } catch (const Recusa &r) {
        if (campo)
            *campo = r.campo();
        return r.mensagem();
    }
    // When nothing is refused, `campo` is cleared so no earlier value survives in it.
    if (campo)
        campo->clear();
    return {};
}
