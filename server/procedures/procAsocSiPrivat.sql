-- Every account of a billing month billed on one meter: the associations'
-- rows with their column list, then the private customers' with theirs
-- (both lists have as many columns), by account code. @codKET is the
-- meter's condition (CodA='...' or CodI='...'), @TableOrViewName the
-- month linked server (Ian2024).
--@codKET varchar(256)
--@ColumnNameASOC varchar(4000)
--@ColumnNamePRIV varchar(4000)
--@TableOrViewName varchar(128)
SELECT {columns @ColumnNameASOC} FROM {table @TableOrViewName...asoc} {where @codKET}
UNION ALL
SELECT {columns @ColumnNamePRIV} FROM {table @TableOrViewName...privat} {where @codKET}
ORDER BY 1;
