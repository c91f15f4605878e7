#include "shell/CatalogoCompleto.h"

#include "registers/JanelasCadastros.h"

CatalogoJanelas CatalogoCompleto()
{
    CatalogoJanelas catalogo;
    catalogo += JanelasCadastros();
    return catalogo;
}
