/* txInstall: the library an installation program loads (dlopen) to write
 * Zelmora's settings file and the table engine's registry configuration.
 * Texts are zero-terminated UTF-8 strings; a null pointer counts as an empty
 * text. Call order and usage: install/README.md. */
#ifndef TXINSTALL_H
#define TXINSTALL_H

#include <stdint.h>

#if defined(__GNUC__)
#define TX_EXPORT __attribute__((visibility("default")))
#else
#define TX_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the engine registration found before the installation. Returns -1. */
TX_EXPORT int32_t AllowInstallation(int32_t naoUsado);
/* Keeps the three texts (the second is the product, e.g. "Zelmora") and deletes
 * the product's identity key, or the whole maker key when the product is empty.
 * Returns 1 when the deletion raised no error, 0 otherwise. */
TX_EXPORT int32_t InitIdentity(const char *primeiro, const char *produto, const char *terceiro);
/* Does nothing. */
TX_EXPORT void LoadIdentity(int32_t a, int32_t b, int32_t c, int32_t d);
/* Keeps the user's name and company. Returns -1. */
TX_EXPORT int32_t ValidIdentity(const char *nome, const char *empresa, int32_t a, int32_t b);
/* Does nothing. */
TX_EXPORT void SaveIdentity(int32_t a, int32_t b, int32_t c, int32_t d);
/* Writes the settings file and, when the installation folder has a "BDE"
 * subfolder, the engine configuration; each failure is shown as a message.
 * Returns 1 when nothing failed, 0 otherwise. */
TX_EXPORT int32_t FinishDeployment(int32_t naoUsado);

/* How the library talks to the person installing. */
enum {
    TX_MENSAGEM = 0, /* one of the library's two messages (a message box) */
    TX_AVISO = 1     /* a warning: a damaged file was read as empty, a value was not text */
};
/* Shows a text. Line breaks in messages are "\r\n". */
typedef void (*TxMensagemProc)(int32_t tipo, const char *texto, void *contexto);
/* Asks a Yes/No question ("Sim" focused); returns nonzero for Yes. */
typedef int32_t (*TxPerguntaProc)(const char *pergunta, void *contexto);

/* Registers the installation program's callbacks; either may be null. Without
 * a message callback texts go to stderr; without a question callback the
 * question is asked on the controlling terminal (/dev/tty) and answered "Não"
 * when there is none. `contexto` is passed back unchanged. */
TX_EXPORT void SetInstallCallbacks(TxMensagemProc mensagem, TxPerguntaProc pergunta, void *contexto);

#ifdef __cplusplus
}
#endif

#endif
