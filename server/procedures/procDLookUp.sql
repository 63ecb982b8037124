-- The value of one column (or column expression) in the first row of a table,
-- a view or a linked server's table (Server...table) that the criteria
-- selects; no row when none does. The three texts are read and checked
-- before they reach the statement: names the server does not know and
-- criteria other than comparisons of columns with values are refused.
--@ColumnName varchar(4000)
--@TableOrViewName varchar(256)
--@Criteria varchar(4000) = ''
SELECT {expression @ColumnName} AS DataReturnate
FROM {table @TableOrViewName}
{where @Criteria}
LIMIT 1;
