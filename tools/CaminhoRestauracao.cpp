/*
 * Turns a name stored in an archive into a restore target on this system. decompor rejects empty
 * names, names with control characters, names with a trailing separator, and names that have a
 * ".." part or no parts at all. It splits the rest into a root and its parts. destino joins the
 * parts with "/" from the root folder, under the chosen folder, or keeps only the file name under
 * that folder. Backslashes count as separators only in names judged to be Windows names.
 */
#include "tools/CaminhoRestauracao.h"

#include <QDir>
#include <QRegularExpression>

namespace
{
bool formaWindows(const QString &nome)
{
    // Windows form: a drive prefix such as c:, a leading double backslash, or backslashes with no
    // forward slash at all, as in dados\fase.db.
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:"));
    return unidade.match(nome).hasMatch() || nome.startsWith(QLatin1String("\\\\")) ||
           (!nome.contains(QLatin1Char('/')) && nome.contains(QLatin1Char('\\')));
}

bool separador(QChar c, bool windows)
{
    return c == QLatin1Char('/') || (windows && c == QLatin1Char('\\'));
}
} // namespace

bool CaminhoRestauracao::decompor(const QString &nomeArmazenado, Nome &nome)
{
    nome = Nome{};
    if (nomeArmazenado.isEmpty())
        return false;
    for (QChar c : nomeArmazenado) {
        // Rejects C0 controls, DEL and the C1 range 0x80 to 0x9F.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
    }
    const bool windows = formaWindows(nomeArmazenado);
    // A trailing separator means there is no file name, as in /dados/.
    if (separador(nomeArmazenado.back(), windows))
        return false;

    qsizetype inicio = 0;
    // c:fase.db has the root c:, and c:\dados\fase.db has the root c:\.
    if (windows && nomeArmazenado.size() >= 2 && nomeArmazenado.at(1) == QLatin1Char(':')) {
        inicio = 2;
        if (nomeArmazenado.size() > 2 && separador(nomeArmazenado.at(2), true))
            inicio = 3;
    } else if (windows && nomeArmazenado.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\ is the root of a network name.
        int separadores = 0;
        // Walks past the next two separators: \\srv\dados\fase.db gives the root \\srv\dados\.
        inicio = 2;
        while (inicio < nomeArmazenado.size() && separadores < 2) {
            if (separador(nomeArmazenado.at(inicio), true))
                ++separadores;
            ++inicio;
        }
    } else {
        // Any run of leading separators is the root; a relative name has an empty root.
        while (inicio < nomeArmazenado.size() && separador(nomeArmazenado.at(inicio), windows))
            ++inicio;
    }
    nome.raiz = nomeArmazenado.left(inicio);

    QString parte;
    auto fecharParte = [&] {
        // Empty parts from doubled separators and "." parts are dropped, so a/./b//c.db gives a, b
        // and c.db.
        if (!parte.isEmpty() && parte != QLatin1String("."))
            nome.partes.append(parte);
        parte.clear();
    };
    for (qsizetype i = inicio; i < nomeArmazenado.size(); ++i) {
        if (separador(nomeArmazenado.at(i), windows))
            fecharParte();
        else
            parte.append(nomeArmazenado.at(i));
    }
    fecharParte();
    // Checked after splitting, so a ".." part anywhere rejects the whole name.
    if (nome.partes.isEmpty() || nome.partes.contains(QLatin1String("..")))
        return false;
    return true;
}

QString CaminhoRestauracao::destino(const QString &nomeArmazenado, Modo modo, const QString &pasta)
{
    Nome nome;
    if (!decompor(nomeArmazenado, nome))
        return {};
    const QString caminho = nome.partes.join(QLatin1Char('/'));
    // Original mode, or any mode with a blank folder, builds the path from the root folder:
    // c:\dados\fase.db gives /dados/fase.db, and a relative name stays relative.
    if (modo == Modo::Original || pasta.trimmed().isEmpty())
        return nome.raiz.isEmpty() ? caminho : QLatin1Char('/') + caminho;
    // cleanPath leaves a trailing slash only on "/", which is why the prefix adds one only when it
    // is missing.
    const QString base = QDir::cleanPath(QDir(pasta).absolutePath());
    const QString prefixo = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    // With the folder /tmp/r, /dados/fase.db becomes /tmp/r/dados/fase.db in Relativo and
    // /tmp/r/fase.db in Absoluto.
    return prefixo + (modo == Modo::Relativo ? caminho : nome.partes.last());
}
