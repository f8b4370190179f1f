<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ExportOperations</name>
    <message>
        <source>Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Relatório exportado com sucesso</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>O Arquivo informado já existe. <byte value="xd" />
Deseja sobrescrever o arquivo existente?</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Exportação concluída! <byte value="xd" />
Deseja visualizar a planilha?</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>.:: Processo Concluído ::.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Erro ao Gerar Arquivo! <byte value="xd" />
</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Não foi possível iniciar o Microsoft Excel ou o OpenOffice.<byte value="xd" />
Verifique se algum destes softwares estão instalado!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>LibraryLifecycle</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.
Servidor: %1; computador local: %2 (diferença de %3 h %4 min).</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>StockValuedLayout</name>
    <message>
        <source>Estoque Físico Valorizado Sintético</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Empresa:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Estoque em:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Linha:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Câmara:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Mix de Produto:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Contrato:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Data Base:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Tipo Conservação:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SIF:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Produto:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Espécie Movimento:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Período:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Listar Somente Caixas em Câmaras Disponíveis para Venda</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Listar Caixas com produção "Bloqueada"</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Dias Estoque</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>0 à 9999</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Produto</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Data Custo</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Documento</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Caixas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Peso</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Valor Unit.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Valor Total</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Linha</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Usuário:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Emissão</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_Consult_Form5</name>
    <message>
        <source>Fechar a janela</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Exibir detalhes do item selecionado</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Imprimir os dados da consulta</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Gráfico</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Exibir o gráfico da consulta</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Mensagem</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fechar</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>&amp;Localizar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Conteúdo</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Iniciado por</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Finalizado por</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Informe uma das situações, "Ativo" ou "Inativo" !</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ativos</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Inativos</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_PesquisaMultiplaSelecao5</name>
    <message>
        <source>Selecionar &amp;Tudo</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Paginação</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Primeira página</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Página anterior</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Próxima página</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Última página</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Largura da Página</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Página Inteira</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Imprime</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sair</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Exportar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Chave</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Espécie</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Documento</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Empresa:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Período:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Emissão:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pag.:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> a </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Total:</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_REstoqueFisicoValorizadoTellari</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&lt;Todos&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pesquisar (F3)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>EST026 - Estoque Físico Valorizado</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Empresa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Linha de Produto</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Câmara</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Contrato</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Tipo Conservação</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Código Produto</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Mix de Produto</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SIF</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Espécie Movimento</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Tendal</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Desossa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Miúdos</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sub-Produto</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>       Data Base</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Data Produção</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Dias Estoque</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>à</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Listar Somente Caixas em Câmaras Disponíveis para Venda</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Listar Caixas com Produção "Bloqueada"</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Opções</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sintético (por Produto)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Analítico (por Produto e Fornecedor</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&lt;Sem Câmara&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> &lt;Sem Contrato&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Produto não encontrado para esta linha ou não cadastrado no sistema!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Mix de Produto não encontrado ou não cadastrado no sistema!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Almoxarifado não localizado!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>..:: Atenção ::..</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Período inválido!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. Por favor verifique.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Campo Inválido: </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas expedidas ou canceladas sem registro no campo data movimentação saída</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> à </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> a </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Estoque Físico Valorizado Analítico (por Fornecedor)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Estoque Físico Valorizado Sintético</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>a</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_RelatorioExportar</name>
    <message>
        <source>Exportar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sal&amp;var</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Salvar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Formato</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Caminho</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Não foi informado o caminho para salvar o arquivo. Por favor, verifique!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Não há consulta para exportar.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Não há relatório para exportar.</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>grid::ColumnTitles</name>
    <message>
        <source>Código Empresa</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Razão Social</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Código</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Linha</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Câmara</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Número Câmara</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Id</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ordem venda</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Número ref.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Código Produto</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Espécie</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>lookup::LookupDialog</name>
    <message>
        <source>Iniciado</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Finalizado</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Contendo</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pesquisa </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Tabela</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cancela</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Localizar</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>report::Viewer</name>
    <message>
        <source>Erro ao gerar o relatório: </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Página %1 de %2 (gerando...)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Gerando...</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>ui::GridLocalizer</name>
    <message>
        <source>Today</source>
        <translation>Hoje</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Calendário</translation>
    </message>
    <message>
        <source>&lt;No data to display&gt;</source>
        <translation>&lt;Nenhum registro&gt;</translation>
    </message>
    <message>
        <source>Records: %1</source>
        <translation>Registros: %1</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Carregando...</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Primeiro</translation>
    </message>
    <message>
        <source>Prior</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Último</translation>
    </message>
</context>
<context>
    <name>ui::MessageWords</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmação</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sim</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Não</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abortar</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Repetir</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorar</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Todos</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>Nã&amp;o para todos</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Sim para t&amp;odos</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
</context>
</TS>