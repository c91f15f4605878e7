#include "shell/CatalogoCompleto.h"

#include "registers/JanelasCadastros.h"
#include "tools/JanelasFerramentas.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    catalogo += JanelasFerramentas();
    return catalogo;
}
