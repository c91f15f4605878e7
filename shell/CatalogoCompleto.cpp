#include "shell/CatalogoCompleto.h"

#include "registers/JanelasCadastros.h"
#include "security/JanelasSeguranca.h"
#include "tools/JanelasFerramentas.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasFerramentas();
    catalogo += JanelasSeguranca();
    return catalogo;
}
