#include "shell/CatalogoCompleto.h"

#include "registers/JanelasCadastros.h"
#include "security/JanelasSeguranca.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasSeguranca();
    return catalogo;
}
