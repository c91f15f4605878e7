/*
 * Holds what the command-line commands share: a session that connects when it is constructed, code
 * normalization, and a wrapper that maps thrown errors to exit statuses.
 */
#include "cli/ComandoCli.h"

#include "core/ErroBanco.h"
#include "core/Recusa.h"

namespace ComandoCli
{

Sessao::Sessao()
{
    if (!dm.db_ZorBeforeConnect())
        throw Recusa(dm.erro());
}

QString Codigo(const QString &texto)
{
    return texto.trimmed().toUpper();
}

// A refusal or a database failure leaves its catch and returns status 1.
int Executar(QTextStream &erros, const char *textoUso, const std::function<int()> &comando)
{
    try {
        return comando();
    } catch (const ErroUso &e) {
        if (!e.detalhe.isEmpty())
            erros << e.detalhe << '\n';
        erros << QString::fromUtf8(textoUso);
        return Uso;
    } catch (const Recusa &r) {
        erros << r.mensagem() << '\n';
    } catch (const ErroBanco &e) {
        if (qEnvironmentVariableIsSet("ZELMORA_DEPURAR"))
            erros << e.sql() << "\n" << e.texto() << "\n";
        erros << e.mensagem() << '\n';
    }
    return Recusado;
}

} // namespace ComandoCli
