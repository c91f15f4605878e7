// The exported functions of libtxInstall.so. The library keeps its state in
// process-wide objects between the installation program's calls; no exception
// leaves an export.
#include "install/txInstall.h"

#include "install/Instalacao.h"
#include "install/Interacao.h"
#include "platform/RegistroFormato.h"

#include <exception>

namespace
{

Interacao interacao;
Instalacao instalacao(interacao);

// A text received from the installation program. Null reads as empty; bytes
// that are not UTF-8 are taken as Latin-1 (an installer still passing ANSI
// texts), so the files written stay valid UTF-8 and nothing typed is lost.
std::string texto(const char *s)
{
    if (!s)
        return {};
    std::string r(s);
    if (RegistroFormato::utf8Valido(r))
        return r;
    std::string convertido;
    for (unsigned char c : r) {
        if (c < 0x80) {
            convertido += char(c);
        } else {
            convertido += char(0xC0 | (c >> 6));
            convertido += char(0x80 | (c & 0x3F));
        }
    }
    return convertido;
}

void falhaInterna(const char *operacao, const std::exception *e)
{
    try {
        interacao.aviso(std::string("Falha interna em ") + operacao + ": " +
                        (e ? e->what() : "erro desconhecido"));
    } catch (...) {
    }
}

} // namespace

extern "C" {

int32_t AllowInstallation(int32_t)
{
    try {
        instalacao.AllowInstallation();
    } catch (const std::exception &e) {
        falhaInterna("AllowInstallation", &e);
    } catch (...) {
        falhaInterna("AllowInstallation", nullptr);
    }
    return -1;
}

int32_t InitIdentity(const char *primeiro, const char *produto, const char *terceiro)
{
    try {
        return instalacao.InitIdentity(texto(primeiro), texto(produto), texto(terceiro)) ? 1 : 0;
    } catch (const std::exception &e) {
        falhaInterna("InitIdentity", &e);
    } catch (...) {
        falhaInterna("InitIdentity", nullptr);
    }
    return 0;
}

void LoadIdentity(int32_t, int32_t, int32_t, int32_t) {}

int32_t ValidIdentity(const char *nome, const char *empresa, int32_t, int32_t)
{
    try {
        instalacao.ValidIdentity(texto(nome), texto(empresa));
    } catch (const std::exception &e) {
        falhaInterna("ValidIdentity", &e);
    } catch (...) {
        falhaInterna("ValidIdentity", nullptr);
    }
    return -1;
}

void SaveIdentity(int32_t, int32_t, int32_t, int32_t) {}

int32_t FinishDeployment(int32_t)
{
    try {
        return instalacao.FinishDeployment() ? 1 : 0;
    } catch (const std::exception &e) {
        falhaInterna("FinishDeployment", &e);
    } catch (...) {
        falhaInterna("FinishDeployment", nullptr);
    }
    return 0;
}

void SetInstallCallbacks(TxMensagemProc mensagem, TxPerguntaProc pergunta, void *contexto)
{
    interacao.definir(mensagem, pergunta, contexto);
}

} // extern "C"
