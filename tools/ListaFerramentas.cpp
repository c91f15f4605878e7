/*
 * Keeps the user's tool list in a registry key as numbered pairs of values, and turns a tool's
 * stored path into what starting it means. Each operation reloads the list through Carregar. Only
 * the store's file name and the text of the last registry failure persist between calls, and
 * mensagem reports that text for ErroRegistro. Writes reopen the key with creation allowed;
 * deleting tools can leave gaps between slots, and RegravarOrdem packs the slots again. DestinoDe
 * is static and looks only at the path and the file system.
 */
#include "tools/ListaFerramentas.h"

#include "platform/RegistroSistema.h"

#include <QFileInfo>
#include <QUrl>

#include <memory>

const QString ListaFerramentas::Chave = QStringLiteral("\\SOFTWARE\\Tarvex\\Zor\\Tools");

namespace {

// Value names of slot n; slot 3, for example, is Key3 and Path3.
QString chaveSlot(int n) { return QStringLiteral("Key") + QString::number(n); }
QString caminhoSlot(int n) { return QStringLiteral("Path") + QString::number(n); }

// A new store object for each operation: an empty file name selects the current user's root, and
// any other name selects that file.
std::unique_ptr<RegistroSistema> registro(const QString &arquivo)
{
    return arquivo.isEmpty() ? std::make_unique<RegistroSistema>(RegistroSistema::Raiz::UsuarioAtual)
                             : std::make_unique<RegistroSistema>(arquivo);
}

} // namespace

ListaFerramentas::ListaFerramentas(QString arquivo) : m_arquivo(std::move(arquivo)) {}

bool ListaFerramentas::Carregar(QList<Ferramenta> &ferramentas)
{
    ferramentas.clear();
    auto r = registro(m_arquivo);
    // Success here relies on erro() being empty when the key simply does not exist; any error text
    // makes the load fail with an empty list.
    if (!r->abrirChave(Chave, false)) {
        m_erro = r->erro();
        return m_erro.isEmpty(); // a missing key holds no tools
    }
    for (int n = 0; n < Maximo; ++n) {
        bool ok = true;
        const QString titulo = r->lerTexto(chaveSlot(n), &ok);
        // A slot whose title cannot be read or is empty counts as free, so Adicionar may write
        // into it.
        if (!ok || titulo.isEmpty())
            continue;
        // The slot number is kept so that later writes address the same pair of values.
        ferramentas.append({n, titulo, r->lerTexto(caminhoSlot(n))});
    }
    return true;
}

QStringList ListaFerramentas::Titulos()
{
    QList<Ferramenta> lista;
    // A failed load leaves the list empty, so the caller gets no titles rather than an error.
    Carregar(lista);
    QStringList titulos;
    for (const Ferramenta &f : std::as_const(lista))
        titulos << f.titulo;
    return titulos;
}

QString ListaFerramentas::CaminhoFerramenta(const QString &titulo)
{
    QList<Ferramenta> lista;
    Carregar(lista);
    for (const Ferramenta &f : std::as_const(lista))
        if (f.titulo.compare(titulo, Qt::CaseInsensitive) == 0)
            return f.caminho;
    return {};
}

ListaFerramentas::Resultado ListaFerramentas::Adicionar(const QString &titulo, const QString &caminho)
{
    // The title is trimmed before the empty check and the duplicate check, so "  Calc " is stored
    // as "Calc" and clashes with "calc".
    const QString t = titulo.trimmed();
    if (t.isEmpty())
        return Resultado::TituloVazio;
    QList<Ferramenta> lista;
    if (!Carregar(lista))
        return Resultado::ErroRegistro;
    // This check comes before the free-slot search, so indexOf(true) finds a slot: fewer than
    // Maximo used slots leave at least one free.
    if (lista.size() >= Maximo)
        return Resultado::Limite;
    QList<bool> livre(Maximo, true);
    for (const Ferramenta &f : std::as_const(lista)) {
        if (f.titulo.compare(t, Qt::CaseInsensitive) == 0)
            return Resultado::Duplicado;
        livre[f.slot] = false;
    }
    // With slots 0, 1 and 3 used, the new tool goes into slot 2.
    const int slot = int(livre.indexOf(true));
    auto r = registro(m_arquivo);
    if (!r->abrirChave(Chave, true) ||
        !r->alterarValores({}, {{chaveSlot(slot), t}, {caminhoSlot(slot), caminho.trimmed()}})) {
        m_erro = r->erro();
        return Resultado::ErroRegistro;
    }
    return Resultado::Ok;
}

ListaFerramentas::Resultado ListaFerramentas::Editar(const QString &titulo, const QString &caminho)
{
    QList<Ferramenta> lista;
    if (!Carregar(lista))
        return Resultado::ErroRegistro;
    for (const Ferramenta &f : std::as_const(lista)) {
        // Only the first match is edited, and its stored title is kept, so a different case in the
        // argument changes nothing.
        if (f.titulo.compare(titulo, Qt::CaseInsensitive) != 0)
            continue;
        auto r = registro(m_arquivo);
        if (!r->abrirChave(Chave, true) || !r->escreverTexto(caminhoSlot(f.slot), caminho.trimmed())) {
            m_erro = r->erro();
            return Resultado::ErroRegistro;
        }
        return Resultado::Ok;
    }
    return Resultado::NaoEncontrado;
}

ListaFerramentas::Resultado ListaFerramentas::Excluir(const QString &titulo)
{
    QList<Ferramenta> lista;
    if (!Carregar(lista))
        return Resultado::ErroRegistro;
    QStringList apagar;
    for (const Ferramenta &f : std::as_const(lista))
        if (f.titulo.compare(titulo, Qt::CaseInsensitive) == 0)
            apagar << chaveSlot(f.slot) << caminhoSlot(f.slot);
    if (apagar.isEmpty())
        return Resultado::NaoEncontrado;
    auto r = registro(m_arquivo);
    // The key is opened without creation, since the load has just read tools from it.
    if (!r->abrirChave(Chave, false) || !r->alterarValores(apagar, {})) {
        m_erro = r->erro();
        return Resultado::ErroRegistro;
    }
    return Resultado::Ok;
}

ListaFerramentas::Resultado ListaFerramentas::RegravarOrdem(const QStringList &titulos)
{
    QList<Ferramenta> lista;
    if (!Carregar(lista))
        return Resultado::ErroRegistro;
    QList<QPair<QString, QString>> escrever;
    QStringList usados;
    for (const QString &titulo : titulos) {
        for (const Ferramenta &f : std::as_const(lista)) {
            // usados skips repeats, so a title given twice, or two stored tools with the same
            // title, yields a single slot.
            if (f.titulo.compare(titulo, Qt::CaseInsensitive) != 0 || usados.contains(f.titulo, Qt::CaseInsensitive))
                continue;
            // Each tool adds two values, so half the entry count is the next slot: after three
            // tools escrever holds six entries and the fourth tool goes to slot 3.
            const int slot = int(escrever.size() / 2);
            if (slot >= Maximo)
                break;
            escrever.append({chaveSlot(slot), f.titulo});
            escrever.append({caminhoSlot(slot), f.caminho});
            usados << f.titulo;
            break;
        }
    }
    // Every slot's values are passed for deletion together with the new values, and tools whose
    // titles are not in titulos are not written back.
    QStringList apagar;
    for (int n = 0; n < Maximo; ++n)
        apagar << chaveSlot(n) << caminhoSlot(n);
    auto r = registro(m_arquivo);
    if (!r->abrirChave(Chave, true) || !r->alterarValores(apagar, escrever)) {
        m_erro = r->erro();
        return Resultado::ErroRegistro;
    }
    return Resultado::Ok;
}

QString ListaFerramentas::mensagem(Resultado r) const
{
    switch (r) {
    case Resultado::Ok:
        return {};
    case Resultado::Limite:
        return QStringLiteral("Limite esgotado");
    case Resultado::TituloVazio:
        return QStringLiteral("Indique o título da ferramenta.");
    case Resultado::Duplicado:
        return QStringLiteral("Já existe uma ferramenta com este título.");
    case Resultado::NaoEncontrado:
        return QStringLiteral("A ferramenta não foi encontrada.");
    case Resultado::ErroRegistro:
        // Only this message uses m_erro, the text of the last registry failure from any operation.
        return QStringLiteral("Não foi possível gravar a lista de ferramentas: %1").arg(m_erro);
    }
    return {};
}

ListaFerramentas::Destino ListaFerramentas::DestinoDe(const QString &caminho)
{
    Destino d;
    const QString alvo = caminho.trimmed();
    // An empty or blank path gives Tipo::Nada.
    if (alvo.isEmpty())
        return d;
    const QFileInfo arquivo(alvo);
    // An executable file runs with its own folder as working folder; any other existing file or
    // folder opens as a document.
    if (arquivo.isFile() && arquivo.isExecutable()) {
        d.tipo = Destino::Tipo::Programa;
        d.programa = arquivo.absoluteFilePath();
        d.pasta = arquivo.absolutePath();
        return d;
    }
    if (arquivo.exists()) {
        d.tipo = Destino::Tipo::Documento;
        d.endereco = QUrl::fromLocalFile(arquivo.absoluteFilePath());
        return d;
    }
    // Only an address written as one (scheme and host, or mailto:) opens: a
    // bare name is not guessed into a web address, a drive letter is no scheme.
    const QUrl url(alvo, QUrl::StrictMode);
    const bool endereco = url.isValid() && url.scheme().size() > 1 && !url.isLocalFile() &&
                          (!url.host().isEmpty() || url.scheme() == QLatin1String("mailto"));
    if (!endereco)
        return d;
    d.tipo = Destino::Tipo::Documento;
    d.endereco = url;
    return d;
}
