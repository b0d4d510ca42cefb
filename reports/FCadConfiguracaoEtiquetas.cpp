/*
 * Builds the editor for label layouts of the Texto family on top of TCadConfigEtiquetasBase, which
 * supplies the panel, form layout, data source and layout dataset used here. The constructor binds
 * each control to a field of the layout record and hooks four of the measures to
 * ChecaCampoEtiqueta, so a wrong measure is refused when its input is validated.
 * AbreLibCadConfigEtiquetas creates the form and passes it with the key to AbreConfigEtiquetas.
 */
#include "reports/FCadConfiguracaoEtiquetas.h"

#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibGroupBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "platform/dataset/Field.h"
#include "reports/LibControlesLayout.h"
#include <QLabel>

#include <QFormLayout>

using namespace Qt::StringLiterals;

TCadConfiguracaoEtiquetas::TCadConfiguracaoEtiquetas(QWidget* owner)
    : TCadConfigEtiquetasBase(owner, TFamiliaEtiquetas::Texto, u"CadConfiguracaoEtiquetas"_s,
                              u"Configuração de Etiquetas"_s) {
    DbRGLinhasPolegada = RadioGroup(PanelDados, u"DbRGLinhasPolegada"_s, DataSource(), u"LINHASPORPOLEGADA"_s,
                                    {u"1/6"_s, u"1/8"_s}, {u"6"_s, u"8"_s});
    DbRGLinhasPolegada->Corvane()->Obrigatorio = true;
    // Row 3 counts the rows already in camposLayout_ when this body starts, so a change to those
    // rows moves this group.
    camposLayout_->insertRow(3, u"Salto de Linha"_s, DbRGLinhasPolegada);
    TCamposCadastro c(PanelDados, camposLayout_, DataSource());
    // clang-format off
    DbCBCompactado      = c.Campo<TCvDbCheckBox>( u"DbCBCompactado"_s,      {},        u"COMPACTADO"_s,      u"Compactado"_s);
    DbENAltura          = c.Campo<TCvDbEditNum>(  u"DbENAlturaEtiqueta"_s,  u"999"_s,  u"ALTURA"_s,          u"Altura"_s,  Obrigatorio);
    DbENLargura         = c.Campo<TCvDbEditNum>(  u"DbENLarguraEtiqueta"_s, u"999"_s,  u"LARGURA"_s,         u"Largura"_s, Obrigatorio);
    DbENColunas         = c.Campo<TCvDbEditNum>(  u"DbENColunas"_s,         u"999"_s,  u"COLUNAS"_s,         u"Colunas"_s, Obrigatorio);
    DbENMargemSuperior  = c.Campo<TCvDbEditNum>(  u"DbENMargemSuperior"_s,  u"999,9"_s, u"MARGEMSUPERIOR"_s, u"Margem Superior"_s);
    DbENMargemInferior  = c.Campo<TCvDbEditNum>(  u"DbENMargemInferior"_s,  u"999,9"_s, u"MARGEMINFERIOR"_s, u"Margem Inferior"_s);
    DbENLinhasPorPagina = c.Campo<TCvDbEditNum>(  u"DbENLinhasPorPagina"_s, u"9999"_s, u"LINHASPORPAGINA"_s, u"Linhas por Página"_s);
    // clang-format on
    for (auto [edit, campo] : {std::pair{DbENAltura, u"ALTURA"_s}, std::pair{DbENLargura, u"LARGURA"_s},
                               std::pair{DbENMargemSuperior, u"MARGEMSUPERIOR"_s},
                               std::pair{DbENMargemInferior, u"MARGEMINFERIOR"_s}}) {
        edit->SetAceitaNegativos(false);
        TCvDbEditNum* e = edit;
        // The handler outlives the temporary list of pairs, so it captures its own copies of the
        // pointer and field name.
        const QString nome = campo;
        e->SetOnValida([this, e, nome](QObject*, bool& lValido) {
            // Outside edit and insert there is nothing to refuse, so the value passes unchecked.
            if (cds()->State() != dsEdit && cds()->State() != dsInsert) return;
            TValoresChecagem v;
            v.Valor = double(e->AsFloat());
            // The page's line count comes from the record, not from the input being validated.
            v.LinhasPorPagina = cds()->FieldByName(u"LINHASPORPAGINA")->AsInteger();
            const QString m = ChecaCampoEtiqueta(Familia, nome, v);
            if (m.isEmpty()) return;
            ::Mensagem(m, 1, 2);
            lValido = false;
        });
    }
    // Columns only refuse negatives here; they have no check through ChecaCampoEtiqueta.
    DbENColunas->SetAceitaNegativos(false);
    MoveDetalhesParaFim();
}

int AbreLibCadConfigEtiquetas(QWidget* Owner, int Pk) {
    return AbreConfigEtiquetas(new TCadConfiguracaoEtiquetas(Owner), Pk);
}
