#include "shell/CatalogoCompleto.h"

#include "counting/JanelasContagem.h"
#include "registers/JanelasCadastros.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasContagem();
    return catalogo;
}
